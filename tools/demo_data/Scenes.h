#pragma once

#include "DataSet.h"

#include "kx/base_game/UISceneDescription.h"

#include <map>
#include <memory>
#include <string>

namespace demo_data {

// UI scenes from data_src/scenes/<name>.xml:
//   <scene width height>
//     <item name texture x y w h [sx sy sw sh] [alpha] [hidden] [mask="auto"]/>
//   </scene>
// Textures are names under "pc/en/textures" and must be made; the source
// rectangle defaults to the whole placement size from (0, 0). mask="auto"
// makes a selection mask at the placement size from the picture's alpha.
void make_scenes(const std::string& sources, DataSet& data);

// Animations from data_src/animations/<name>.xml:
//   <animation [scene]>
//     <track name [length] [pivot="x,y"] [base_size="w,h"] [offset]>
//       <key t [x y] [sx sy] [visible] [colour]/> ... child <track>s
//     </track>
//     <marker t name/>  <sound t name/>
//   </animation>
// With scene="...", each top-level track must name an item of that scene, and
// a key without x and y puts the control where the scene places it. Every
// top-level track needs a visibility key (the default keys hide it).
void make_animations(const std::string& sources, DataSet& data);

// The scenes made so far, by name.
const std::map<std::string, std::shared_ptr<kx::base_game::UISceneDescription>>& made_scenes();

} // namespace demo_data
