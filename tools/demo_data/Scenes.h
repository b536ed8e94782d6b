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

// An item drawing the whole texture at the placement, fully opaque.
kx::base_game::UISceneItem picture_item(const std::string& name, const std::string& texture, int x, int y, int w,
                                        int h);

// Adds a scene made by code, under its name, to the archive and the made scenes.
void add_scene(const std::string& name, std::shared_ptr<kx::base_game::UISceneDescription> scene, DataSet& data);

// A selection mask file at the item's placement size from the alpha of the
// PNG's source rectangle.
std::string alpha_mask(const std::string& png, const kx::base_game::UISceneItem& item);

// The figures of the hero and the heroine, "tarvo" and "tarvina", drawn from
// the wear catalogue of data_src/xml/common/hero.xml: "body", "face" (hosts
// the face scene), and one hidden layer with its mask per wear, stacked legs
// and feet, tops and dresses, coats, hats, accessories. Beside them
// "male_wear_pictures" and "female_wear_pictures": each wear alone, one
// 88 x 88 layer named after it.
void make_hero_figures(const std::string& sources, DataSet& data);

// The scenes made so far, by name.
const std::map<std::string, std::shared_ptr<kx::base_game::UISceneDescription>>& made_scenes();

} // namespace demo_data
