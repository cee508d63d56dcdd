#include "cli/climain.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return tarvello::cli::Run(QCoreApplication::arguments().mid(1), stdout, stderr);
}
