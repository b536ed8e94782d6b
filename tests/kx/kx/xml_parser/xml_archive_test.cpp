/*
 * Loads XML out of zip archives through the file system and resource managers, and follows a
 * reference from a localized document to a common one. Two archives in a temporary folder are
 * mounted under the name "zip", path roots send the two resource types to folders inside them, and
 * one document context serves both types. The managers are set up before the first document is
 * requested and taken down at the end, since both registrations are global.
 */
#include "kx/file_system/FileSystemManager.h"
#include "kx/file_system_pc/PCZipFileSystem.h"
#include "kx/resource_manager/GameResourceStreamManager.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/system_tools/text.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/XMLFileResourceContext.h"
#include "zip_writer/ZipWriter.h"
#include "../resource_manager/support/TempFolder.h"

#include <gtest/gtest.h>

namespace rm = kx::resource_manager;
namespace xp = kx::xml_parser;

TEST(XmlArchiveTest, RefsIncludeFromACommonDocumentInsideAMountedArchive) {
    kx::test_support::TempFolder folder("xml_parser");
    {
        kx::zip_writer::ZipWriter first(folder.native("data01.bzs"));
        first.add("pc/common/xml/shared.xml", "<root><templates><button w='1'/></templates></root>");
        first.add("pc/en/xml/menu.xml", "<root><ref include='shared' node='templates.button'/></root>");
        first.finish();
        // A later archive replaces the common document.
        kx::zip_writer::ZipWriter second(folder.native("data02.bzs"));
        second.add("pc/common/xml/shared.xml", "<root><templates><button w='2'/></templates></root>");
        second.finish();
    }
    auto& files = kx::file_system::FileSystemManager::instance();
    files.set_file_system(L"zip",
        std::make_shared<kx::file_system_pc::PCZipFileSystem>(kx::system_tools::from_utf8(folder.native())));

    rm::ResourcePathManager paths;
    paths.set_root(rm::CommonXml, L"zip://pc/common/xml");
    paths.set_root(rm::LocalizedXml, L"zip://pc/en/xml");
    auto streams = std::make_shared<rm::GameResourceStreamManager>(paths);
    auto manager = std::make_shared<rm::ResourceContextManager>(streams);
    auto documents = std::make_shared<xp::XMLFileResourceContext>(streams);
    manager->set_context(rm::CommonXml, documents);
    manager->set_context(rm::LocalizedXml, documents);
    rm::set_resource_context_manager(manager);

    auto menu = xp::localized_xml_file("menu.xml");
    ASSERT_TRUE(menu);
    auto shared = xp::common_xml_file("shared.xml");
    ASSERT_TRUE(shared);
    // The slot that held the ref now holds the shared element itself, hence the pointer
    // comparison; w is 2 because data02.bzs replaced the document that data01.bzs supplied.
    const auto button = menu->root()->children().at(0);
    EXPECT_EQ(button, shared->root()->child_by_path("templates.button"));
    EXPECT_EQ(button->attribute_int("w", 0), 2);

    rm::set_resource_context_manager(nullptr);
    files.remove_file_system(L"zip");
}
