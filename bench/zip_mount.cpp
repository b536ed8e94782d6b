// Mounting 20 archives of 10,000 entries in all (with and without their
// ".cache" index), reading every entry once, and reading large entries;
// the same work through libzip, and memcpy of the large entries' bytes, for
// comparison. Prints the ratios at the end.

#include "kx/file_system_pc/PCZipFileSystem.h"
#include "kx/system_tools/text.h"
#include "zip_writer/ZipWriter.h"

#include "support/RatioReporter.h"

#include <benchmark/benchmark.h>

#ifdef KX_BENCH_HAVE_LIBZIP
#include <zip.h>
#endif

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Twenty archives of 500 entries give the 10,000 small entries; the large archive adds three of 24
// << 20 = 25,165,824 bytes, so one pass over them moves 75,497,472 bytes. The sizes are shared by
// the data set, the read buffers and the byte counts reported to the library, so a change here
// carries through to all of them.
constexpr int kArchives = 20;
constexpr int kEntriesPerArchive = 500;
constexpr int kLargeEntries = 3;
constexpr size_t kLargeSize = 24u << 20;

struct DataSet {
    fs::path root;
    fs::path plain;    // archives only
    fs::path indexed;  // the same archives with their index files
    fs::path large;    // one archive of a few large entries
    std::vector<std::string> archives;        // paths inside plain
    std::vector<std::wstring> names;          // every entry name, once
    std::vector<std::wstring> large_names;
    size_t biggest_small = 0;

    DataSet() {
        // The process id keeps two runs at the same time from writing into, or deleting, each
        // other's files.
        root = fs::temp_directory_path() / ("kx_zip_bench." + std::to_string(::getpid()));
        plain = root / "plain";
        indexed = root / "indexed";
        large = root / "large";
        for (const fs::path& p : {plain, indexed, large}) {
            fs::create_directories(p);
        }
        // A fixed seed makes the generator yield the same sequence in each run, so timings from
        // different runs compare like with like.
        std::mt19937 random(12345);
        // Both bounds are inclusive, and each small entry is a prefix of the one 16,000-byte block
        // below, so the upper bound must not exceed that block's length.
        std::uniform_int_distribution<size_t> size(100, 16000);
        std::string bytes(16000, '\0');
        for (char& c : bytes) {
            c = static_cast<char>(random());
        }
        for (int a = 0; a < kArchives; ++a) {
            char file[32];
            std::snprintf(file, sizeof file, "data%02d.bzs", a);
            const fs::path path = plain / file;
            kx::zip_writer::ZipWriter writer(path.string());
            for (int e = 0; e < kEntriesPerArchive; ++e) {
                // The archive and entry numbers together make the name unique over all archives,
                // while e % 17 spreads the entries over folder0 to folder16: archive 3, entry 20
                // becomes "pc/common/folder3/entry_3_20.dat". Uniqueness matters because the reads
                // look names up in one file system holding all twenty archives.
                const std::string name = "pc/common/folder" + std::to_string(e % 17) + "/entry_" + std::to_string(a) +
                                         "_" + std::to_string(e) + ".dat";
                const size_t n = size(random);
                biggest_small = std::max(biggest_small, n);
                writer.add(name, bytes.data(), n);
                names.push_back(kx::system_tools::from_utf8(name));
            }
            writer.finish();
            writer.write_index();
            fs::copy_file(path, indexed / file);
            // The index is moved, not copied, so that plain holds archives alone and the two
            // folders differ only in the ".cache" files. For the first archive, "data00.bzs.cache"
            // ends up beside the copy in indexed.
            fs::rename(path.string() + ".cache", (indexed / file).string() + ".cache");
            archives.push_back(path.string());
        }
        kx::zip_writer::ZipWriter writer((large / "large.bzs").string());
        std::string big(kLargeSize, '\0');
        for (int e = 0; e < kLargeEntries; ++e) {
            // One random byte goes in at every 4096th offset, 6,144 per entry, and the rest stays
            // zero. The string is reused, so the next entry overwrites those same offsets and
            // differs from the last only there.
            for (size_t i = 0; i < big.size(); i += 4096) {
                big[i] = static_cast<char>(random());
            }
            const std::string name = "pc/large" + std::to_string(e) + ".bin";
            writer.add(name, big);
            large_names.push_back(kx::system_tools::from_utf8(name));
        }
    }
    ~DataSet() {
        // The error_code overload reports failure through its argument, so a file that can't be
        // removed doesn't throw out of the destructor.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

// Built on the first call and shared by all benchmarks; as a function-local static it is destroyed
// at normal program exit, which removes the temporary tree.
DataSet& data() {
    static DataSet set;
    return set;
}

std::wstring folder_of(const fs::path& p) { return kx::system_tools::from_utf8(p.string() + "/"); }

// Construction and destruction of the file system both fall inside the timed loop, so the figure
// covers unmounting too. The folder text is made beforehand.
void BM_MountKx(benchmark::State& state, bool with_index) {
    const std::wstring folder = folder_of(with_index ? data().indexed : data().plain);
    for (auto _ : state) {
        kx::file_system_pc::PCZipFileSystem zip(folder);
        benchmark::DoNotOptimize(zip.storages().data());
    }
}
BENCHMARK_CAPTURE(BM_MountKx, no_cache, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MountKx, with_cache, true)->Unit(benchmark::kMillisecond);

void BM_ReadAllKx(benchmark::State& state) {
    kx::file_system_pc::PCZipFileSystem zip(folder_of(data().plain));
    // One byte more than the biggest small entry, so that a read asks for more than the entry
    // holds and gcount() gives its true size.
    std::vector<char> buffer(data().biggest_small + 1);
    for (auto _ : state) {
        size_t total = 0;
        for (const std::wstring& name : data().names) {
            auto in = zip.open_input_stream(name);
            in->read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            total += static_cast<size_t>(in->gcount());
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ReadAllKx)->Unit(benchmark::kMillisecond);

void BM_LargeKx(benchmark::State& state) {
    kx::file_system_pc::PCZipFileSystem zip(folder_of(data().large));
    std::vector<char> buffer(kLargeSize);
    // Writes the whole buffer before timing starts, so the first touch of its pages isn't charged
    // to the first read.
    std::memset(buffer.data(), 1, buffer.size());
    for (auto _ : state) {
        for (const std::wstring& name : data().large_names) {
            auto in = zip.open_input_stream(name);
            in->read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    // Bytes over all iterations, from which the library prints a rate; it is the nominal size, not
    // a count of what the reads returned.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kLargeEntries * kLargeSize);
}
BENCHMARK(BM_LargeKx)->Unit(benchmark::kMillisecond);

void BM_LargeMemcpy(benchmark::State& state) {
    // Holds three separate blocks, so each copy reads a different source range into the same
    // buffer, as the entry reads do.
    std::vector<char> source(kLargeSize * kLargeEntries, 2);
    std::vector<char> buffer(kLargeSize, 1);
    for (auto _ : state) {
        for (int e = 0; e < kLargeEntries; ++e) {
            std::memcpy(buffer.data(), source.data() + e * kLargeSize, kLargeSize);
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kLargeEntries * kLargeSize);
}
BENCHMARK(BM_LargeMemcpy)->Unit(benchmark::kMillisecond);

#ifdef KX_BENCH_HAVE_LIBZIP

void BM_MountLibzip(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string& path : data().archives) {
            int error = 0;
            zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
            if (!archive) {
                // A run marked this way must leave the loop at once; RatioReporter then drops it,
                // and the ratios that need it aren't printed.
                state.SkipWithError("zip_open failed");
                return;
            }
            benchmark::DoNotOptimize(zip_get_num_entries(archive, 0));
            zip_discard(archive);
        }
    }
}
BENCHMARK(BM_MountLibzip)->Unit(benchmark::kMillisecond);

// flags 0: libzip's ordinary read, which checks each entry's CRC;
// ZIP_FL_COMPRESSED: the stored bytes as they are, no check.
void BM_ReadAllLibzip(benchmark::State& state, zip_flags_t flags) {
    // The archives are opened once, ahead of the timed loop, so only reading is measured. Entries
    // are then opened by index, whereas BM_ReadAllKx finds each by name, which its time includes.
    std::vector<zip_t*> archives;
    for (const std::string& path : data().archives) {
        int error = 0;
        archives.push_back(zip_open(path.c_str(), ZIP_RDONLY, &error));
    }
    std::vector<char> buffer(data().biggest_small + 1);
    for (auto _ : state) {
        size_t total = 0;
        for (zip_t* archive : archives) {
            const zip_int64_t n = zip_get_num_entries(archive, 0);
            for (zip_int64_t i = 0; i < n; ++i) {
                zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), flags);
                total += static_cast<size_t>(zip_fread(file, buffer.data(), buffer.size()));
                zip_fclose(file);
            }
        }
        benchmark::DoNotOptimize(total);
    }
    for (zip_t* archive : archives) {
        zip_discard(archive);
    }
}
BENCHMARK_CAPTURE(BM_ReadAllLibzip, checked, zip_flags_t(0))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadAllLibzip, raw, zip_flags_t(ZIP_FL_COMPRESSED))->Unit(benchmark::kMillisecond);

void BM_LargeLibzip(benchmark::State& state, zip_flags_t flags) {
    int error = 0;
    zip_t* archive = zip_open((data().large / "large.bzs").string().c_str(), ZIP_RDONLY, &error);
    std::vector<char> buffer(kLargeSize, 1);
    for (auto _ : state) {
        // The large archive holds just these entries, so the indexes 0 to 2 cover it.
        for (int e = 0; e < kLargeEntries; ++e) {
            zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(e), flags);
            benchmark::DoNotOptimize(zip_fread(file, buffer.data(), buffer.size()));
            zip_fclose(file);
        }
    }
    zip_discard(archive);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kLargeEntries * kLargeSize);
}
BENCHMARK_CAPTURE(BM_LargeLibzip, checked, zip_flags_t(0))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LargeLibzip, raw, zip_flags_t(ZIP_FL_COMPRESSED))->Unit(benchmark::kMillisecond);

#endif

// Keeps each run's time per iteration so that the ratios can follow the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // The base class still prints the usual table; the times are collected besides.
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Leaves out aggregates such as mean and median, which repetitions add, and runs that
            // ended in an error. If one name is run several times, the last time stays.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                // The time is in the unit the benchmark was registered with. All use milliseconds,
                // so the unit cancels in a ratio; giving just one of them another unit would skew
                // its ratios.
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
    }

    // Prints a's time over b's: 30 ms against 20 ms gives 1.50. If either has no stored time, as
    // when a filter left it out or libzip isn't built in, the line is silently omitted; the last
    // test also avoids dividing by zero.
    void print_ratio(const char* what, const std::string& a, const std::string& b, const char* aim) const {
        const auto x = times.find(a);
        const auto y = times.find(b);
        if (x == times.end() || y == times.end() || y->second <= 0) {
            return;
        }
        std::printf("%-44s %6.2f  %s\n", what, x->second / y->second, aim);
        kx_bench::print_summary(what, x->second / y->second, aim);
    }

    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // Builds the files before any benchmark runs. BM_MountLibzip calls data() inside its timed
    // loop, so if it ran first, its time would otherwise include writing the archives.
    data();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios (time / time; lower is faster for the first):\n");
    // The names must equal the registered ones, function name, slash, capture name; after a rename
    // on one side the ratio just vanishes. The aim is printed as text and isn't compared, so it
    // doesn't affect the exit code.
    reporter.print_ratio("mount, no cache / libzip open", "BM_MountKx/no_cache", "BM_MountLibzip", "(aim <= 2)");
    reporter.print_ratio("mount, with cache / libzip open", "BM_MountKx/with_cache", "BM_MountLibzip", "");
    reporter.print_ratio("mount, with cache / no cache", "BM_MountKx/with_cache", "BM_MountKx/no_cache", "");
    reporter.print_ratio("read every entry / libzip (CRC checked)", "BM_ReadAllKx", "BM_ReadAllLibzip/checked",
                         "(aim <= 1.0)");
    reporter.print_ratio("read every entry / libzip (raw)", "BM_ReadAllKx", "BM_ReadAllLibzip/raw", "");
    reporter.print_ratio("large entries / memcpy", "BM_LargeKx", "BM_LargeMemcpy", "(aim <= 1.1)");
    reporter.print_ratio("large entries, libzip (CRC checked) / memcpy", "BM_LargeLibzip/checked", "BM_LargeMemcpy", "");
    reporter.print_ratio("large entries, libzip (raw) / memcpy", "BM_LargeLibzip/raw", "BM_LargeMemcpy", "");
    benchmark::Shutdown();
    return 0;
}
