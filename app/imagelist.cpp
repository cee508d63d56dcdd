/*
 * Hands back an empty QIcon for whatever index is asked for.
 */
#include "app/imagelist.h"

QIcon TImageList::icon(int) const
{
    return {};
}
