#include "game/ads/mediation/NativeConfigRemote.h"

#include "game/ads/mediation/RecordReader_internal.h"

using namespace mediation_detail;

std::optional<NativeConfigRemote> NativeConfigRemote::Parse(std::string_view text,
                                                            std::string* error) {
  Json doc;
  if (parseDocument(text, doc, error) != DocStatus::Value) return std::nullopt;
  NativeConfigRemote n;
  const bool ok = readRecord(
      doc,
      [&](ObjectReader& o) {
        n.isEnable = readBool(o, "isEnable");
        n.timeDestroy = readFloat(o, "timeDestroy");
        if (const Json* list = readArray(o, "listId"))
          for (std::size_t i = 0; i < list->size(); ++i)
            if (!(*list)[i].is_null())
              n.listId.push_back(
                  textOf(o.reader(), (*list)[i], engine::json::elementPath(o.at("listId"), i)));
      },
      error);
  if (!ok) return std::nullopt;
  return n;
}

nlohmann::json NativeConfigRemote::ToJson() const {
  return {{"isEnable", isEnable}, {"timeDestroy", timeDestroy}, {"listId", listId}};
}
