#include "authoring/core/exchange_model.h"

void ClearModel(AuthoringModel& model, FileListRows& rows) {
  rows.DeleteAll();
  model.titleBlock = TitleBlock{};
  for (ExchangeItem& item : model.exchangeTable.items) {
    item.name.Clear();
    for (Text256& name : item.oldNames) name.Clear();
    for (Text256& name : item.newNames) name.Clear();
    item.pairCount = 0;
  }
  model.oldVersions = OldVersionFolders{};
}

bool HasOldVersionSettings(const OldVersionFolders& old) { return old.count > 0 || old.deltasOnly; }

bool ModelHasContent(const AuthoringModel& model, const FileListRows& rows) {
  const ExchangeItem& first = model.exchangeTable.items[0];
  return rows.Count() > 0 || !first.name.Empty() || !first.oldNames[0].Empty() ||
         !first.newNames[0].Empty();
}
