#include "base/allocator.h"
#include "cli/climain.h"
#include "cli/output.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstring>
#include <new>

namespace {

/// Only the PDF cue sheet draws text and so needs Qt's graphical side; every other command stays
/// a plain console program.
bool drawsPdf(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pdf") == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    tarvello::ReuseFreedBlocks(); // one job and done: blocks are used again rather than given back
    // Run reports running out of memory itself; this catches what fails around it (the arguments, or a
    // report that failed again).
    try {
        if (drawsPdf(argc, argv)) {
            // A command-line program never opens a window: draw without a display.
            qputenv("QT_QPA_PLATFORM", "offscreen");
            QGuiApplication app(argc, argv);
            return tarvello::cli::Run(QCoreApplication::arguments().mid(1), stdout, stderr);
        }
        QCoreApplication app(argc, argv);
        return tarvello::cli::Run(QCoreApplication::arguments().mid(1), stdout, stderr);
    } catch (const std::bad_alloc &) {
        tarvello::cli::WriteOutOfMemory(stderr);
        return tarvello::cli::kFailure;
    }
}
