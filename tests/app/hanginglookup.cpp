// Preloaded into the program under test (LD_PRELOAD): its name lookups of ".hang.test" hosts hang.
#include "common/hanginglookup.h"
