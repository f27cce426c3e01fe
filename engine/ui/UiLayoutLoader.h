#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/ui/UiLayout.h"

namespace engine {

class Transform;
class World;

// Builds UI elements from a layout document and checks it first: a document with any fault
// builds nothing and answers one message "<file>: <where>: <fault>", where <where> is
// "element '<name>'" (or "element #<n> under '<parent>'" when the name itself is at fault).
// Never throws on bad input. Member names are exact; an unknown member is a fault (typos).
//
// The document is a JSON object:
//   "reference": [w, h]   the resolution the layout is made for, canvas units (required)
//   "elements":  [...]    top-level elements (required, may be empty)
// An element is an object:
//   "name"        text, required, unique in the file
//   "active"      bool, default true
//   "anchor"      a preset: "Center", "Top", "Bottom", "Left", "Right", "TopLeft", "TopRight",
//                 "BottomLeft", "BottomRight" (anchors and pivot at that point) or "Stretch"
//                 (anchors over the whole parent); or give "anchorMin"/"anchorMax" [x, y] in
//                 [0, 1] (min <= max), default the centre
//   "pivot"       [x, y], default the preset's point or the centre
//   "position"    [x, y] anchored position, default [0, 0]
//   "size"        [w, h] size beyond the anchors' rectangle (sizeDelta), default [100, 100]
//                 for point anchors and [0, 0] for "Stretch"
//   "scale"       [x, y], default [1, 1]
//   "canvas"      {"sortOrder": int, "matchWidthOrHeight": [0, 1]}: a root canvas made for the
//                 file's reference; only on top-level elements
//   "group"       {"alpha": [0, 1], "interactable": bool, "blocksRaycasts": bool}
//   "image"       {"sprite": text, "color": "#RRGGBB" | "#RRGGBBAA", "type": "Simple" | "Filled",
//                  "fillMethod": "Horizontal" | "Vertical" | "Radial360", "fillOrigin": int,
//                  "fillClockwise": bool, "fillAmount": [0, 1], "preserveAspect": bool,
//                  "raycastTarget": bool}
//   "text"        {"text": text, "color": ..., "fontSize": int > 0, "alignment": "UpperLeft" ..
//                  "LowerRight" (Text::Alignment names), "richText": bool, "raycastTarget": bool}
//   "button"      {"interactable": bool}: a Button (it needs an image or text to be hit)
//   "joystick"    {"handle": name of an element inside this one, "handleRange": [0, 1],
//                  "deadZone": [0, 1)}: a Joystick
//   "children"    [...] elements inside this one (at most 32 levels deep)
// An element holds at most one of "image" and "text". Every element gets a RectTransform.
class UiLayoutLoader {
 public:
  static constexpr int kMaxDepth = 32;

  // Reads `path` and builds it (see build). `fileName` names the file in messages
  // ("content/ui/hud.json"); empty: the path as given.
  static bool loadFile(World& world, const std::filesystem::path& path, Transform* parent,
                       UiLayout& out, std::string& error, const std::string& fileName = {});

  // Checks `text` and, when it has no fault, builds its elements under `parent` (null: as
  // roots) and fills `out`. Under a parent whose root canvas has another reference resolution
  // the layout is refused. On a fault `out` is left untouched.
  static bool build(World& world, std::string_view text, const std::string& fileName,
                    Transform* parent, UiLayout& out, std::string& error);
};

}  // namespace engine
