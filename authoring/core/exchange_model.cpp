#include "authoring/core/exchange_model.h"

bool IsPairEmpty(const ExchangeItem& item, int pair) {
  return item.oldNames[pair].Empty() && item.newNames[pair].Empty();
}

int CountUsedPairs(const ExchangeItem& item) {
  int count = 0;
  while (count < kMaxPairs && !IsPairEmpty(item, count)) ++count;
  return count;
}

void ClearModel(AuthoringModel& model, FileListRows& rows) {
  rows.DeleteAll();
  model.titleBlock = TitleBlock{};
  for (ExchangeItem& item : model.exchangeTable.items) {
    item.name.Clear();
    for (Text256& name : item.oldNames) name.Clear();
    for (Text256& name : item.newNames) name.Clear();
  }
  model.oldVersions = OldVersionFolders{};
}

bool HasOldVersionSettings(const OldVersionFolders& old) { return old.count > 0 || old.deltasOnly; }

bool ModelHasContent(const AuthoringModel& model, const FileListRows& rows) {
  const ExchangeItem& first = model.exchangeTable.items[0];
  return rows.Count() > 0 || !first.name.Empty() || !first.oldNames[0].Empty() ||
         !first.newNames[0].Empty();
}
