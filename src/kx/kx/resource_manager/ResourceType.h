/*
 * Gives each kind of resource the fixed number that a ResourceId carries as its type. The values
 * are written out and have gaps, such as 3504, so a new entry needs a free number and must leave
 * the others unchanged.
 */
#pragma once

#include <cstdint>

namespace kx {
namespace resource_manager {

// Resource type ids; each is served by one context and read from one root.
enum ResourceType : int32_t {
    PixelShader = 1000,
    VertexShader = 1001,
    Texture = 1002,
    Effect = 1500,
    Material = 1501,
    TrueTypeFont = 1502,
    FontTexture = 1503,
    Cursor = 2000,
    UiTexture = 2001,
    SegmentSize = 2500,
    // For the four sound types, the Streamed one of each pair makes SoundResourceContext pass true
    // for streamed to load_sound.
    Sound2D = 3000,
    StreamedSound2D = 3001,
    Sound3D = 3002,
    StreamedSound3D = 3003,
    SelectionMask = 3500,
    Animation = 3501,
    Animation2 = 3502,
    UiScene = 3503,
    PsdSource = 3505,
    SwfSource = 3506,
    Profile = 3507,
    ProfilesList = 3508,
    Options = 3509,
    ProgramFolderFile = 3510,
    DictionarySource = 3511,
    ScreenBranding = 3512,
    FrameList = 4000,
    FrameListTexture = 4001,
    LevelDescription = 4002,
    CityMap = 4003,
    Hiscores = 4004,
    Hiscores2 = 4005,
    NetDataXml = 4006,
    NetDataTexture = 4007,
    FriendsList = 4008,
    Wallpaper = 4009,
    ProgramFolderPath = 4010,
    ProgramXml = 4500,
    CommonXml = 5000,
    LocalizedXml = 5001,
};

} // namespace resource_manager
} // namespace kx
