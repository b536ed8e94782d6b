/*
 * Exercises resource contexts, the manager that picks a context by resource type, and the groups
 * that add up loaded bytes, with files held in memory. The fixture registers a text context and
 * installs its manager as the global one that free functions such as get_resource work through,
 * then clears it at the end. A typical test puts bytes into the stream manager, asks for resources
 * by id, and compares object identity, sizes and group totals. Little-endian formats are checked
 * byte by byte, and one test runs three threads to check that loading and counting stay consistent
 * under contention.
 */
#include "kx/resource_manager/BaseBinaryResource.h"
#include "kx/resource_manager/BaseResourceContext.h"
#include "kx/resource_manager/DummyResourceContext.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceId.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/resource_manager/ScopedResourceGroup.h"
#include "kx/resource_manager/SegmentSizeResource.h"
#include "kx/resource_manager/SegmentSizeResourceContext.h"
#include "support/MemoryStreamManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <map>
#include <set>
#include <thread>
#include <vector>

namespace rm = kx::resource_manager;
using kx::test_support::MemoryStreamManager;

namespace {

// The type number the fixture binds to its text context; 7001 and 9999 are used below as types
// that have no context.
constexpr int32_t kText = 7000;

// Keeps the stream's bytes unchanged, so a test can compare the text directly and expect size() to
// equal its length.
class TextResource : public rm::BaseResource {
public:
    void load(std::istream& stream) override {
        // The stream-buffer iterators read raw characters without skipping white space, and assign
        // replaces earlier text, so a reload into the same object leaves nothing of the old
        // content.
        text.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }
    void save(std::ostream& stream) override { stream << text; }
    std::string text;
};

// Counts how often the base class asks for a new object, which lets a test tell a cache hit from a
// fresh load.
class TextContext : public rm::BaseResourceContext {
public:
    using BaseResourceContext::BaseResourceContext;
    std::shared_ptr<rm::BaseResource> on_create_resource(const rm::ResourceId& id) override {
        ++creations;
        if (yield_while_creating) {
            // Giving up the processor repeatedly stretches the time between a cache miss and the
            // finished object, so that two threads asking for one id are likely to overlap here.
            for (int i = 0; i < 50; ++i) {
                std::this_thread::yield();
            }
        }
        return create_from_stream<TextResource>(id);
    }
    std::atomic<int> creations{0};
    bool yield_while_creating = false;
};

std::string text_of(const std::shared_ptr<rm::BaseResource>& resource) {
    // The cast is unchecked: the pointer must be non-null and really hold a TextResource.
    return std::static_pointer_cast<TextResource>(resource)->text;
}

// The context and the manager share one stream manager, so a file put there is seen both through
// manager->get and through a direct context->get.
struct ResourceManagerTest : ::testing::Test {
    std::shared_ptr<MemoryStreamManager> files = std::make_shared<MemoryStreamManager>();
    std::shared_ptr<TextContext> context = std::make_shared<TextContext>(files);
    std::shared_ptr<rm::ResourceContextManager> manager = std::make_shared<rm::ResourceContextManager>(files);

    ResourceManagerTest() {
        manager->set_context(kText, context);
        rm::set_resource_context_manager(manager);
    }
    // Clearing the global keeps the next test from reaching this test's manager and files.
    ~ResourceManagerTest() override { rm::set_resource_context_manager(nullptr); }

    rm::ResourceId id(const std::string& name, uint8_t device = 0) const { return rm::ResourceId(name, kText, device); }
};

} // namespace

TEST(ResourceIdTest, OrdersByDeviceThenUnsignedTypeThenBytes) {
    struct Case {
        rm::ResourceId smaller;
        rm::ResourceId larger;
    };
    // Each pair differs in the field under test, and earlier fields outrank later ones. For
    // example type -1 read as unsigned is 4294967295, so it sorts after 5000.
    const Case cases[] = {
        {{"z", 5000, 0}, {"a", 1000, 1}},      // device first
        {{"z", 1000, 0}, {"a", 5000, 0}},      // then type
        {{"a", 5000, 0}, {"a", -1, 0}},        // types compare unsigned
        {{"a", 1002, 0}, {"b", 1002, 0}},      // then name
        {{"B", 1002, 0}, {"a", 1002, 0}},      // byte-wise, capitals first
        {{"a", 1002, 0}, {"a\x80", 1002, 0}},  // bytes from 0x80 sort last
        {{"a", 1002, 0}, {"ab", 1002, 0}},     // a prefix first
        {{"a", 1002, 254}, {"a", 1002, 255}},  // device compares unsigned
    };
    // Both directions are checked, since an ordering that held both ways would not be strict and
    // could not serve as a key order.
    for (const Case& c : cases) {
        EXPECT_TRUE(c.smaller < c.larger) << c.smaller.name << " " << c.larger.name;
        EXPECT_FALSE(c.larger < c.smaller) << c.smaller.name << " " << c.larger.name;
        EXPECT_NE(c.smaller, c.larger);
    }
    EXPECT_EQ(rm::ResourceId("a", 1, 2), rm::ResourceId("a", 1, 2));
    const rm::BaseResource fresh;
    // A resource that was never given an id carries device 255, which keeps it apart from device
    // 0, the default of the fixture's id().
    EXPECT_EQ(fresh.id(), rm::ResourceId("", 0, 255));
    EXPECT_EQ(fresh.size(), 0u);
}

TEST_F(ResourceManagerTest, ContextCachesHitsAndRetriesMisses) {
    files->put(kText, "a", "alpha");
    auto first = context->get(id("a"));
    auto second = context->get(id("a"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    // Two lookups but one creation: the second was answered from the cache.
    EXPECT_EQ(context->creations, 1);
    EXPECT_EQ(text_of(first), "alpha");
    EXPECT_EQ(first->id(), id("a"));
    EXPECT_EQ(first->size(), 5u);

    // A miss must leave no entry behind. If the empty result were cached, the file added next
    // would stay invisible.
    EXPECT_FALSE(context->get(id("b")));
    EXPECT_FALSE(context->contains(id("b")));
    files->put(kText, "b", "beta");
    auto late = context->get(id("b"));
    ASSERT_TRUE(late);
    EXPECT_EQ(text_of(late), "beta");
}

// Reloading works in place, so code that already holds a pointer sees the new content. An object
// whose file has disappeared keeps its last content.
TEST_F(ResourceManagerTest, ReloadAllRefillsTheSameObjects) {
    files->put(kText, "a", "old");
    files->put(kText, "gone", "kept");
    auto a = context->get(id("a"));
    auto gone = context->get(id("gone"));
    files->put(kText, "a", "newer");
    files->remove(kText, "gone");
    context->reload_all();
    EXPECT_EQ(context->get(id("a")), a);
    EXPECT_EQ(text_of(a), "newer");
    // The size follows the reload too: from 3 bytes for "old" to 5 for "newer".
    EXPECT_EQ(a->size(), 5u);
    EXPECT_EQ(text_of(gone), "kept");
}

TEST_F(ResourceManagerTest, RemoveDeviceResourcesDropsOnlyThatDevice) {
    // One file serves both devices, because the memory files are keyed by type and name; the cache
    // still holds a separate object for each device.
    files->put(kText, "a", "x");
    auto held = context->get(id("a", 0));
    context->get(id("a", 1));
    context->remove_device_resources(0);
    EXPECT_FALSE(context->contains(id("a", 0)));
    EXPECT_TRUE(context->contains(id("a", 1)));
    EXPECT_EQ(text_of(held), "x"); // the holder keeps it
    // Since held keeps the old object alive, its address cannot be reused, so a different pointer
    // proves that a new object was made.
    EXPECT_NE(context->get(id("a", 0)), held);
}

TEST_F(ResourceManagerTest, StoreCachesAndWritesEvenWhenTheFileCannotBeWritten) {
    auto resource = std::make_shared<TextResource>();
    // The id has to be set before store, as it names both the cache entry and the file.
    resource->set_id(id("saved"));
    resource->text = "payload";
    context->store(resource);
    // Memory files receive their bytes when the output stream is released, so this also shows that
    // store has let go of its stream on return.
    EXPECT_EQ(files->bytes(kText, "saved"), "payload");
    EXPECT_EQ(resource->size(), 7u);
    EXPECT_EQ(context->get(id("saved")), resource);

    // From here open_output_stream returns null; the resource must still enter the cache although
    // no file appears.
    files->set_writable(false);
    auto unsaved = std::make_shared<TextResource>();
    unsaved->set_id(id("unsaved"));
    context->store(unsaved);
    EXPECT_EQ(context->get(id("unsaved")), unsaved);
    EXPECT_FALSE(files->has(kText, "unsaved"));
}

// A type with no context is an ordinary case: lookups give null, paths give empty strings and
// unload does nothing.
TEST_F(ResourceManagerTest, ManagerWithoutContextAnswersEmpty) {
    const rm::ResourceId unknown("a", 9999, 0);
    EXPECT_FALSE(manager->get(unknown));
    EXPECT_FALSE(manager->context_for(unknown));
    EXPECT_EQ(manager->resource_url(unknown), L"");
    EXPECT_EQ(manager->resource_path(unknown), L"");
    manager->unload(unknown);
    // For a known type the URL comes from the stream manager, and the path is the same text
    // without its scheme.
    EXPECT_EQ(manager->resource_url(id("x/y")), L"mem://7000/x/y");
    EXPECT_EQ(manager->resource_path(id("x/y")), L"7000/x/y");
}

// The file exists, yet get returns null: this context creates no resource and its type is useful
// for locating files alone.
TEST_F(ResourceManagerTest, DummyContextOnlyGivesPaths) {
    auto dummy = std::make_shared<rm::DummyResourceContext>(files);
    manager->set_context(rm::Cursor, dummy);
    files->put(rm::Cursor, "arrow.cur", "bytes");
    EXPECT_FALSE(manager->get(rm::ResourceId("arrow.cur", rm::Cursor, 0)));
    EXPECT_EQ(manager->resource_path(rm::ResourceId("arrow.cur", rm::Cursor, 0)), L"2000/arrow.cur");
}

TEST_F(ResourceManagerTest, SegmentSizeReadsFourLittleEndianBytes) {
    manager->set_context(rm::SegmentSize, std::make_shared<rm::SegmentSizeResourceContext>(files));
    // The explicit length keeps the zero bytes that a plain literal would end at. Lowest byte
    // first, 10 27 00 00 is 0x2710, which is 10000.
    files->put(rm::SegmentSize, "default", std::string("\x10\x27\x00\x00", 4));
    auto segment = rm::segment_size_resource("default");
    ASSERT_TRUE(segment);
    EXPECT_EQ(segment->value(), 10000u);
    // The free function takes just a name and fills in the segment size type and device 0.
    EXPECT_EQ(segment->id(), rm::ResourceId("default", rm::SegmentSize, 0));
    EXPECT_EQ(segment->size(), 4u);
    EXPECT_FALSE(rm::segment_size_resource("missing"));

    rm::SegmentSizeResource written("total");
    written.set_value(0x01020304);
    std::ostringstream out;
    written.save(out);
    EXPECT_EQ(out.str(), std::string("\x04\x03\x02\x01", 4));
}

// A new resource counts in each group open at that moment. Loading a (4 bytes) reports 4 to outer;
// loading b (2 bytes) reports 6 to outer and 2 to inner. The repeated, cached and missing lookups
// trigger no callback.
TEST_F(ResourceManagerTest, NestedGroupsEachCountNewResourcesWithTheirOwnTotals) {
    files->put(kText, "cached", "123");
    files->put(kText, "a", "1234");
    files->put(kText, "b", "12");
    // This load happens before a group opens, so the later lookup inside the groups is a cache
    // hit.
    manager->get(id("cached"));

    std::vector<uint32_t> outer_calls;
    std::vector<uint32_t> inner_calls;
    {
        rm::ScopedResourceGroup outer("outer", [&](uint32_t total) { outer_calls.push_back(total); });
        manager->get(id("a"));
        {
            rm::ScopedResourceGroup inner("inner", [&](uint32_t total) { inner_calls.push_back(total); });
            manager->get(id("b"));
            manager->get(id("b"));      // the same object, counted once
            manager->get(id("cached")); // cached before: no group counts it
            manager->get(id("missing"));
            EXPECT_EQ(manager->open_groups().size(), 2u);
        }
    }
    EXPECT_EQ(outer_calls, (std::vector<uint32_t>{4, 6}));
    EXPECT_EQ(inner_calls, (std::vector<uint32_t>{2}));
    const auto closed = manager->closed_groups();
    ASSERT_EQ(closed.size(), 2u);
    EXPECT_EQ(closed[0].name, "inner"); // closing order
    EXPECT_EQ(closed[0].ids, (std::vector<rm::ResourceId>{id("b")}));
    EXPECT_EQ(closed[1].name, "outer");
    EXPECT_EQ(closed[1].ids, (std::vector<rm::ResourceId>{id("a"), id("b")}));
    EXPECT_EQ(closed[1].loaded, 6u);
    EXPECT_TRUE(manager->open_groups().empty());
}

// Unloading goes by group name and covers both closed groups called "scene", while a resource
// loaded outside them stays cached. A held pointer outlives the unloading.
TEST_F(ResourceManagerTest, UnloadGroupDropsItsResourcesAndTheyCountAgainWhenReloaded) {
    files->put(kText, "a", "1234");
    files->put(kText, "b", "12");
    files->put(kText, "other", "1");
    std::shared_ptr<rm::BaseResource> held;
    {
        rm::ScopedResourceGroup scene("scene");
        held = manager->get(id("a"));
    }
    {
        rm::ScopedResourceGroup scene("scene"); // a second group of the same name
        manager->get(id("b"));
    }
    manager->get(id("other"));
    manager->unload_group("scene");
    EXPECT_FALSE(context->contains(id("a")));
    EXPECT_FALSE(context->contains(id("b")));
    EXPECT_TRUE(context->contains(id("other")));
    EXPECT_EQ(text_of(held), "1234");

    uint32_t last = 0;
    {
        rm::ScopedResourceGroup later("later", [&](uint32_t total) { last = total; });
        auto again = manager->get(id("a"));
        EXPECT_NE(again, held);
    }
    // The reloaded object is new to the cache, so its 4 bytes count again.
    EXPECT_EQ(last, 4u);
    manager->unload_group("scene"); // the groups stay closed; unloading again is harmless
    // The closed "scene" group still lists this id, so the second call drops the copy that was
    // reloaded under "later".
    EXPECT_FALSE(context->contains(id("a")));
    manager->unload_group("no such group");
}

TEST_F(ResourceManagerTest, PopGroupClosesTheNewestAndToleratesNoOpenGroup) {
    // With no group open this must simply return.
    manager->pop_group();
    // The empty braces pass no callback; such a group is still tracked.
    manager->push_group("first", {});
    manager->push_group("second", {});
    manager->pop_group();
    const auto open = manager->open_groups();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].name, "first");
    EXPECT_EQ(manager->closed_groups().at(0).name, "second");
    manager->pop_group();
}

// Leaving a scope must close the group that scope opened, not whichever is newest. The unique_ptrs
// let the test end a before b, which ordinary nested scopes cannot do.
TEST_F(ResourceManagerTest, ScopedGroupClosesItsOwnGroupWhenGroupsInterleave) {
    auto a = std::make_unique<rm::ScopedResourceGroup>("a");
    auto b = std::make_unique<rm::ScopedResourceGroup>("b");
    a.reset(); // another thread's group b is still open
    const auto open = manager->open_groups();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].name, "b");
    b.reset();
    EXPECT_TRUE(manager->open_groups().empty());
}

// Two threads race for the same 40 files while a third loads 40 files of its own inside a group.
// Whatever the interleaving, each id must end up as one object and be counted once.
TEST_F(ResourceManagerTest, TwoThreadsAskingForTheSameResourcesGetOneObjectEachCountedOnce) {
    constexpr int kShared = 40;
    // This is a plain bool, so it must be set before the threads start.
    context->yield_while_creating = true;
    std::map<std::string, size_t> sizes;
    for (int i = 0; i < kShared; ++i) {
        const std::string name = "shared" + std::to_string(i);
        files->put(kText, name, std::string(static_cast<size_t>(i + 1), 'x'));
        files->put(kText, "own" + std::to_string(i), "yy");
    }
    // Opened before the threads start and popped after they are joined, this group spans their
    // loads, which makes its totals exact.
    manager->push_group("watcher", {});

    // Each asking thread appends to its own vector, so the recording needs no lock.
    std::vector<std::shared_ptr<rm::BaseResource>> seen[2];
    std::vector<uint32_t> loader_totals;
    std::atomic<bool> go{false};
    auto ask_shared = [&](int which) {
        // The threads wait at this gate so that they begin together instead of one finishing
        // before the next is created.
        while (!go) {
            std::this_thread::yield();
        }
        for (int i = 0; i < kShared; ++i) {
            seen[which].push_back(manager->get(id("shared" + std::to_string(i))));
        }
    };
    std::thread first(ask_shared, 0);
    std::thread second(ask_shared, 1);
    std::thread loader([&] {
        while (!go) {
            std::this_thread::yield();
        }
        rm::ScopedResourceGroup screen("screen", [&](uint32_t total) { loader_totals.push_back(total); });
        for (int i = 0; i < kShared; ++i) {
            manager->get(id("own" + std::to_string(i)));
        }
    });
    go = true;
    first.join();
    second.join();
    loader.join();
    manager->pop_group();

    for (int i = 0; i < kShared; ++i) {
        ASSERT_TRUE(seen[0][static_cast<size_t>(i)]);
        EXPECT_EQ(seen[0][static_cast<size_t>(i)], seen[1][static_cast<size_t>(i)]);
        EXPECT_EQ(context->get(id("shared" + std::to_string(i))), seen[0][static_cast<size_t>(i)]);
    }
    const auto closed = manager->closed_groups();
    const rm::ResourceGroup* watcher = nullptr;
    const rm::ResourceGroup* screen = nullptr;
    // The pointers refer into the local vector closed, which outlives their use.
    for (const auto& group : closed) {
        (group.name == "watcher" ? watcher : screen) = &group;
    }
    ASSERT_TRUE(watcher && screen);
    const std::set<rm::ResourceId> unique(watcher->ids.begin(), watcher->ids.end());
    EXPECT_EQ(unique.size(), watcher->ids.size());
    EXPECT_EQ(watcher->ids.size(), static_cast<size_t>(2 * kShared));
    // Shared file i holds i + 1 bytes, so the 40 shared files add up to 40 * 41 / 2 = 820; the 40
    // own files of 2 bytes add 80, giving 900.
    EXPECT_EQ(watcher->loaded, static_cast<uint32_t>(kShared * (kShared + 1) / 2 + 2 * kShared));
    // Other threads' loads reach the loader's callback too, one call at a time, in order.
    EXPECT_EQ(loader_totals.size(), screen->ids.size());
    // With less_equal, two equal neighbours already count as unsorted, so the totals must strictly
    // rise. They can, as each file has at least one byte.
    EXPECT_TRUE(std::is_sorted(loader_totals.begin(), loader_totals.end(), std::less_equal<uint32_t>()));
    // How many shared loads fall into this group depends on timing, so it is checked against its
    // own callbacks, not a fixed number.
    EXPECT_EQ(screen->loaded, loader_totals.empty() ? 0u : loader_totals.back());
}

namespace {

class PairResource : public rm::BaseBinaryResource {
public:
    // The && stops at the first failed read, so complete is true just when both fields arrived.
    // The field order must match write_binary.
    void read_binary(rm::BinaryReader& reader) override { complete = reader.read(first) && reader.read(second); }
    void write_binary(rm::BinaryWriter& writer) override {
        writer.write(first);
        writer.write(second);
    }
    uint32_t first = 0;
    uint16_t second = 0;
    bool complete = false;
};

} // namespace

TEST(BaseBinaryResourceTest, PassesTheStreamToItsReaderAndWriter) {
    PairResource written;
    written.first = 0x11223344;
    written.second = 0x5566;
    std::stringstream bytes;
    written.save(bytes);
    // Six bytes, 4 + 2 without padding, each field lowest byte first.
    EXPECT_EQ(bytes.str(), std::string("\x44\x33\x22\x11\x66\x55", 6));
    PairResource read;
    read.load(bytes);
    EXPECT_TRUE(read.complete);
    EXPECT_EQ(read.first, 0x11223344u);
    EXPECT_EQ(read.second, 0x5566);

    // Three bytes are too few for the four-byte first field.
    std::istringstream cut(std::string("\x01\x02\x03", 3));
    PairResource short_read;
    short_read.load(cut);
    EXPECT_FALSE(short_read.complete);
}

TEST_F(ResourceManagerTest, EveryEmptyLookupIsReported) {
    std::vector<rm::ResourceId> missing;
    // The reporter captures a local vector by reference, so it has to be removed before this test
    // returns.
    rm::set_missing_resource_reporter([&missing](const rm::ResourceId& id) { missing.push_back(id); });
    files->put(kText, "here", "text");
    EXPECT_TRUE(rm::get_resource(id("here")));
    EXPECT_FALSE(rm::get_resource(id("absent")));
    // A type without a context is reported just like a missing file.
    EXPECT_FALSE(rm::get_resource(rm::ResourceId("no context", 7001, 0)));
    EXPECT_FALSE(rm::get_resource(id("absent")));  // not cached, so told again
    rm::set_missing_resource_reporter(nullptr);
    const std::vector<rm::ResourceId> expected = {id("absent"), rm::ResourceId("no context", 7001, 0), id("absent")};
    EXPECT_EQ(missing, expected);
}
