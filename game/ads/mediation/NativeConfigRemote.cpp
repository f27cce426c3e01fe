/*
 * Converts the native-overlay document between JSON text and a record through the shared strict
 * readers, so one member of the wrong kind rejects the whole document.
 */
#include "game/ads/mediation/NativeConfigRemote.h"

#include "game/ads/mediation/RecordReader_internal.h"

#include "engine/util/JsonReader.h"

using namespace mediation_detail;

std::optional<NativeConfigRemote> NativeConfigRemote::Parse(std::string_view text,
                                                            std::string* error) {
  Json doc;
  if (parseDocument(text, doc, error) != DocStatus::Value) return std::nullopt;
  try {
    if (!doc.is_object()) notAnObject(doc);
    NativeConfigRemote n;
    n.isEnable = readBool(doc, "isEnable");
    n.timeDestroy = readFloat(doc, "timeDestroy");
    // A missing or null list leaves listId empty. For ["a", null, 7] the result is "a" and "7",
    // while an error path still counts the null entry.
    if (const Json* list = readArray(doc, "listId"))
      for (std::size_t i = 0; i < list->size(); ++i)
        if (!(*list)[i].is_null())
          n.listId.push_back(textOf((*list)[i], engine::json::elementPath("listId", i)));
    return n;
  } catch (const RecordReadError& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

nlohmann::json NativeConfigRemote::ToJson() const {
  return {{"isEnable", isEnable}, {"timeDestroy", timeDestroy}, {"listId", listId}};
}
