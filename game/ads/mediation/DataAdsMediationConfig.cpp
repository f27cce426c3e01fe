#include "game/ads/mediation/DataAdsMediationConfig.h"

#include "game/ads/mediation/RecordReader_internal.h"

using namespace mediation_detail;

namespace {
std::optional<DataAdmobAutoFloor> readFloor(ObjectReader& object, const std::string& key) {
  std::optional<ObjectReader> m = readObject(object, key);
  if (!m) return std::nullopt;
  return DataAdmobAutoFloor::Read(*m);
}
template <class T>
Json orNull(const std::optional<T>& v) {
  return v ? v->ToJson() : Json();
}
}  // namespace

DataAdsMediationConfig DataAdsMediationConfig::Read(ObjectReader& o) {
  DataAdsMediationConfig c;
  c.typeMediation = readInt(o, "typeMediation");
  c.typeOpenAds = readInt(o, "typeOpenAds");
  c.maxSDKKey = readText(o, "maxSDKKey");
  c.idOpenAds = readText(o, "idOpenAds");
  c.idFA = readText(o, "idFA");
  c.idRW = readText(o, "idRW");
  c.idBN = readText(o, "idBN");
  c.idBNAdmob = readText(o, "idBNAdmob");
  c.idOpenAdsAdmob = readText(o, "idOpenAdsAdmob");
  c.timeDelayLoad = readFloat(o, "timeDelayLoad");
  c.timeDelayReload = readFloat(o, "timeDelayReload");
  c.valueAdd = readFloat(o, "valueAdd");
  c.dataAdmobAutoFloorFA = readFloor(o, "dataAdmobAutoFloorFA");
  c.dataAdmobAutoFloorRW = readFloor(o, "dataAdmobAutoFloorRW");
  c.dataAdmobAutoFloorBN = readFloor(o, "dataAdmobAutoFloorBN");
  c.listManualIDFA = readStructIDs(o, "listManualIDFA");
  c.listManualIDRW = readStructIDs(o, "listManualIDRW");
  c.listManualIDBN = readStructIDs(o, "listManualIDBN");
  c.listIDAddValueFA = readStructIDs(o, "listIDAddValueFA");
  c.listIDAddValueRW = readStructIDs(o, "listIDAddValueRW");
  c.listIDAddValueBN = readStructIDs(o, "listIDAddValueBN");
  c.benchmarkFA = readStructID(o, "benchmarkFA");
  c.benchmarkRW = readStructID(o, "benchmarkRW");
  return c;
}

RecordRead DataAdsMediationConfig::Parse(std::string_view text, DataAdsMediationConfig& out,
                                         std::string* error) {
  Json doc;
  switch (parseDocument(text, doc, error)) {
    case DocStatus::Null:
      return RecordRead::Null;
    case DocStatus::Failed:
      return RecordRead::Failed;
    case DocStatus::Value:
      break;
  }
  DataAdsMediationConfig read;
  if (!readRecord(
          doc, [&](ObjectReader& o) { read = Read(o); }, error))
    return RecordRead::Failed;
  out = std::move(read);
  return RecordRead::Record;
}

// Each key here must stay the same, letter case aside, as the one FromJson reads, or the value
// falls back to its default after a write and a read.
nlohmann::json DataAdsMediationConfig::ToJson() const {
  Json j = Json::object();
  j["typeMediation"] = typeMediation;
  j["typeOpenAds"] = typeOpenAds;
  j["maxSDKKey"] = maxSDKKey;
  j["idOpenAds"] = idOpenAds;
  j["idFA"] = idFA;
  j["idRW"] = idRW;
  j["idBN"] = idBN;
  j["idBNAdmob"] = idBNAdmob;
  j["idOpenAdsAdmob"] = idOpenAdsAdmob;
  j["timeDelayLoad"] = timeDelayLoad;
  j["timeDelayReload"] = timeDelayReload;
  j["valueAdd"] = valueAdd;
  j["dataAdmobAutoFloorFA"] = orNull(dataAdmobAutoFloorFA);
  j["dataAdmobAutoFloorRW"] = orNull(dataAdmobAutoFloorRW);
  j["dataAdmobAutoFloorBN"] = orNull(dataAdmobAutoFloorBN);
  j["listManualIDFA"] = structIDsToJson(listManualIDFA);
  j["listManualIDRW"] = structIDsToJson(listManualIDRW);
  j["listManualIDBN"] = structIDsToJson(listManualIDBN);
  j["listIDAddValueFA"] = structIDsToJson(listIDAddValueFA);
  j["listIDAddValueRW"] = structIDsToJson(listIDAddValueRW);
  j["listIDAddValueBN"] = structIDsToJson(listIDAddValueBN);
  j["benchmarkFA"] = orNull(benchmarkFA);
  j["benchmarkRW"] = orNull(benchmarkRW);
  return j;
}
