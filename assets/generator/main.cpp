/*
 * Runs the asset generator on one folder and reports the outcome as the exit status.
 */
#include <QCoreApplication>
#include <cstdio>

#include "AssetGenerator.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);  // lets QProcess run the MP3 encoder
    const QStringList args = QCoreApplication::arguments();
    // The program's own name counts as one.
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: make-assets ASSETS_DIR\n");
        return 2;
    }
    return AssetGenerator(args.at(1)).run() ? 0 : 1;
}
