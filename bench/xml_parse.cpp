// Reading and writing a document of about 5 MB shaped like the game's data
// (levels of groups of cells, deep and wide, many short attributes), with our
// reader and writer and with pugixml on the same text.
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/XMLNode.h"
#include "kx/xml_parser/xml_syntax.h"

#include "support/RatioReporter.h"

#include "../tests/kx/kx/xml_parser/support/large_document.h"

#include <benchmark/benchmark.h>

#ifdef KX_BENCH_HAVE_PUGIXML
#include <pugixml.hpp>
#endif

#include <cstdio>
#include <malloc.h>
#include <memory>
#include <istream>
#include <streambuf>
#include <string>

namespace xp = kx::xml_parser;

namespace {

const std::string& document() { return xml_test::large_document(); }

// The same document with a "ref" at the end of every level, each to an
// element of the first level.
const std::string& document_with_refs() {
    static const std::string text = [] {
        std::string out = document();
        const std::string closing = "  </level>\n";
        const std::string ref = "    <ref node='level.group.layer'/>\n";
        for (size_t at = out.find(closing); at != std::string::npos; at = out.find(closing, at + ref.size() + 1)) {
            out.insert(at, ref);
        }
        return out;
    }();
    return text;
}

size_t refs_in(const std::string& text) {
    size_t n = 0;
    for (size_t at = text.find("<ref "); at != std::string::npos; at = text.find("<ref ", at + 1)) {
        ++n;
    }
    return n;
}

// The bytes of a text as a seekable stream, without a copy.
class TextBuffer : public std::streambuf {
public:
    explicit TextBuffer(const std::string& text) {
        char* begin = const_cast<char*>(text.data());
        setg(begin, begin, begin + text.size());
    }

protected:
    pos_type seekoff(off_type off, std::ios_base::seekdir direction, std::ios_base::openmode which) override {
        const off_type here = gptr() - eback();
        const off_type base = direction == std::ios_base::beg ? 0 : direction == std::ios_base::cur ? here : egptr() - eback();
        return seekpos(pos_type(base + off), which);
    }
    pos_type seekpos(pos_type pos, std::ios_base::openmode) override {
        if (off_type(pos) < 0 || off_type(pos) > egptr() - eback()) return pos_type(off_type(-1));
        setg(eback(), eback() + off_type(pos), egptr());
        return pos;
    }
};

// A document as the game loads it: read from a stream, then its "ref"
// elements resolved, and freed; set against the read that frees its tree.
void load_document(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        TextBuffer bytes(text);
        std::istream stream(&bytes);
        kx::xml_parser::XMLFile file;
        file.load(stream);
        benchmark::DoNotOptimize(file.root().get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void read_and_free(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        std::shared_ptr<xp::XMLNode> root = xp::read_xml(text);
        benchmark::DoNotOptimize(root.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// Parse times leave out freeing the tree (the "_free" variants include it).
void BM_ours_read(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        std::shared_ptr<xp::XMLNode> root = xp::read_xml(text);
        benchmark::DoNotOptimize(root.get());
        state.PauseTiming();
        root.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ours_read)->Unit(benchmark::kMillisecond);

void BM_ours_read_free(benchmark::State& state) { read_and_free(state, document()); }
BENCHMARK(BM_ours_read_free)->Unit(benchmark::kMillisecond);

void BM_ours_write(benchmark::State& state) {
    std::shared_ptr<xp::XMLNode> root = xp::read_xml(document());
    for (auto _ : state) {
        std::string out;
        xp::write_xml(out, *root, 0);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(document().size()));
}
BENCHMARK(BM_ours_write)->Unit(benchmark::kMillisecond);

void BM_ours_load(benchmark::State& state) { load_document(state, document()); }
BENCHMARK(BM_ours_load)->Unit(benchmark::kMillisecond);

void BM_ours_read_free_refs(benchmark::State& state) { read_and_free(state, document_with_refs()); }
BENCHMARK(BM_ours_read_free_refs)->Unit(benchmark::kMillisecond);

void BM_ours_load_refs(benchmark::State& state) { load_document(state, document_with_refs()); }
BENCHMARK(BM_ours_load_refs)->Unit(benchmark::kMillisecond);

#ifdef KX_BENCH_HAVE_PUGIXML
void BM_pugixml_read(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        auto doc = std::make_unique<pugi::xml_document>();
        pugi::xml_parse_result result = doc->load_buffer(text.data(), text.size());
        benchmark::DoNotOptimize(result.status);
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_pugixml_read)->Unit(benchmark::kMillisecond);

void BM_pugixml_read_free(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        pugi::xml_document doc;
        pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
        benchmark::DoNotOptimize(result.status);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_pugixml_read_free)->Unit(benchmark::kMillisecond);

// Its output room is reserved once, as our writer sizes its own: growing a
// large string step by step costs whatever the heap's threshold for mapping
// fresh pages happens to be in the process at the time, not the writer.
struct StringWriter : pugi::xml_writer {
    explicit StringWriter(size_t expected) { out.reserve(expected); }
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

void BM_pugixml_write(benchmark::State& state) {
    pugi::xml_document doc;
    doc.load_buffer(document().data(), document().size());
    for (auto _ : state) {
        StringWriter writer(document().size() + document().size() / 8);
        doc.save(writer, "  ", pugi::format_default | pugi::format_no_declaration);
        benchmark::DoNotOptimize(writer.out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(document().size()));
}
BENCHMARK(BM_pugixml_write)->Unit(benchmark::kMillisecond);
#endif

// Bytes the heap has handed out and not taken back, mapped blocks included.
size_t heap_in_use() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The memory a read document holds, measured before anything else runs (the
// reader keeps the room of freed documents for the next one).
void report_memory() {
    // Large chunks of the reader are mapped apart from the heap.
    const size_t before = heap_in_use() + xp::detail::mapped_chunk_bytes();
    std::shared_ptr<xp::XMLNode> root = xp::read_xml(document());
    const size_t ours = heap_in_use() + xp::detail::mapped_chunk_bytes() - before;
    root.reset();
    std::printf("memory of the read document: ours %.1f MB", static_cast<double>(ours) / 1e6);
#ifdef KX_BENCH_HAVE_PUGIXML
    const size_t pugi_before = heap_in_use();
    auto doc = std::make_unique<pugi::xml_document>();
    doc->load_buffer(document().data(), document().size());
    const size_t theirs = heap_in_use() - pugi_before;
    doc.reset();
    std::printf(", pugixml %.1f MB\n", static_cast<double>(theirs) / 1e6);
    if (theirs > 0) {
        kx_bench::print_summary("XML memory of a read document, ours / pugixml",
                                static_cast<double>(ours) / static_cast<double>(theirs), "");
    }
#else
    std::printf("\n");
#endif
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::printf("document: %zu bytes; with refs: %zu bytes, %zu refs\n", document().size(),
                document_with_refs().size(), refs_in(document_with_refs()));
    report_memory();
    kx_bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const struct {
        const char* what;
        const char* aim;
    } figures[] = {{"read", "<= 2.0"}, {"read_free", "<= 2.5"}, {"write", "<= 2.0"}};
    for (const auto& figure : figures) {
        const auto ours = reporter.times.find(std::string("BM_ours_") + figure.what);
        const auto theirs = reporter.times.find(std::string("BM_pugixml_") + figure.what);
        if (ours != reporter.times.end() && theirs != reporter.times.end() && theirs->second > 0) {
            std::printf("%s: ours / pugixml = %.2f\n", figure.what, ours->second / theirs->second);
            kx_bench::print_summary(std::string("XML ") + figure.what + ", ours / pugixml time",
                                    ours->second / theirs->second, figure.aim);
        }
    }
    // Loading as a resource against the syntax read alone of the same text.
    const struct {
        const char* load;
        const char* read;
        const char* what;
        const char* aim;
    } loads[] = {{"BM_ours_load", "BM_ours_read_free", "XML load / read, no ref", "<= 1.2"},
                 {"BM_ours_load_refs", "BM_ours_read_free_refs", "XML load / read, a ref per level", "<= 1.2"}};
    for (const auto& figure : loads) {
        const auto load = reporter.times.find(figure.load);
        const auto read = reporter.times.find(figure.read);
        if (load != reporter.times.end() && read != reporter.times.end() && read->second > 0) {
            kx_bench::print_summary(figure.what, load->second / read->second, figure.aim);
        }
    }
    benchmark::Shutdown();
    return 0;
}
