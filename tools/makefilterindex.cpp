// Makes the index of the filter lists and the lists of sites when the
// program is built, so that a new user's first start reads the index as
// any later start does rather than parsing the lists while the first page
// waits. The index is used only while the lists are those it was made
// from; else the program parses them and keeps an index of its own.
//
// make-filter-index FILTER-LISTS-FOLDER SITE-LISTS-FOLDER INDEX

#include "filters/blocklists.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: make-filter-index FILTER-LISTS-FOLDER SITE-LISTS-FOLDER INDEX\n");
        return 2;
    }
    const QString index = args[3];
    // Made anew each time, so that the build sees it is newer than the lists.
    QFile::remove(index);
    const std::unique_ptr<BlockLists> lists = BlockLists::load(args[1], index, args[2]);
    for (const QString &missing : lists->missing() + lists->missingSites())
        std::printf("make-filter-index: %s is not there; the index is made without it\n", qPrintable(missing));
    if (!lists->indexWriteProblem().isEmpty()) {
        std::fprintf(stderr, "make-filter-index: %s\n", qPrintable(lists->indexWriteProblem()));
        return 1;
    }
    if (!QFileInfo(index).isFile()) {
        std::fprintf(stderr, "make-filter-index: there are no lists to make an index of\n");
        return 1;
    }
    return 0;
}
