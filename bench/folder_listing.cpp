// What the Open dialog's folder model costs on a large folder, measured once
// by hand rather than as a test (bench/README.md):
//
//   folder_listing memory N   the heap a listing of N entries holds, merged
//                             batch by batch as a reader hands them over
//   folder_listing read DIR   the time to read, sort and merge DIR
//   folder_listing make DIR N makes DIR with N empty files to read
#include "vcl/explorer/model/FolderListing.h"
#include "vcl/explorer/model/FolderReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <malloc.h>
#include <numeric>
#include <random>
#include <unistd.h>

namespace {

const QLocale italian(QLocale::Italian, QLocale::Italy);

// A camera's names, the common case of a folder this large.
QByteArray nameOf(int i)
{
    return QByteArray("IMG_2024") + QByteArray::number(100000 + i % 900000) + '_' +
           QByteArray::number(i) + ".jpg";
}

int memory(int count)
{
    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(1));

    malloc_trim(0);
    const std::size_t before = mallinfo2().uordblks;
    QElapsedTimer timer;
    timer.start();
    FolderListing listing(italian);
    constexpr int batchSize = 5000;
    for (int first = 0; first < count; first += batchSize) {
        std::vector<FolderEntry> entries;
        for (int i = first; i < std::min(count, first + batchSize); ++i)
            entries.push_back(FolderEntry::make(nameOf(order[std::size_t(i)]), FileKind::File,
                                                123456, 1700000000000));
        listing.merge(listing.batch(std::move(entries)));
    }
    const qint64 took = timer.elapsed();
    malloc_trim(0);
    const std::size_t after = mallinfo2().uordblks;
    std::printf("%d entries: %.0f bytes each in use on the heap, merged in %lld ms\n",
                listing.rowCount(), double(after - before) / count, took);
    return 0;
}

int read(const QString& folder)
{
    FolderReader reader;
    FolderListing listing(italian);
    QElapsedTimer timer;
    QObject::connect(&reader, &FolderReader::batchesReady, [&] {
        for (FolderBatch& batch : reader.takeBatches())
            listing.merge(std::move(batch));
    });
    QObject::connect(&reader, &FolderReader::finished, [&] {
        std::printf("%d entries read, sorted and merged in %lld ms\n", listing.rowCount(),
                    timer.elapsed());
        QCoreApplication::quit();
    });
    QObject::connect(&reader, &FolderReader::failed, [](const QString& error) {
        std::printf("failed: %s\n", qPrintable(error));
        QCoreApplication::exit(1);
    });
    timer.start();
    reader.read(folder, italian, listing.sort());
    return QCoreApplication::exec();
}

int make(const QString& folder, int count)
{
    QDir().mkpath(folder);
    const QByteArray base = QFile::encodeName(folder) + '/';
    for (int i = 0; i < count; ++i) {
        const int fd = ::open((base + nameOf(i)).constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd < 0)
            return 1;
        ::close(fd);
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args[1] == QLatin1String("memory"))
        return memory(args[2].toInt());
    if (args.size() == 3 && args[1] == QLatin1String("read"))
        return read(args[2]);
    if (args.size() == 4 && args[1] == QLatin1String("make"))
        return make(args[2], args[3].toInt());
    std::fprintf(stderr, "usage: folder_listing memory N | read DIR | make DIR N\n");
    return 2;
}
