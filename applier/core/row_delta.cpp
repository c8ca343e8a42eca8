#include "applier/core/row_delta.h"

namespace applier {

bool PairHasOnlyDeltas(const PairVersions& pair) {
  if (!pair.listed || pair.oldCount == 0) return false;
  for (int i = 0; i < pair.oldCount; ++i) {
    if (pair.olds[i].delta.Empty()) return false;
  }
  return true;
}

RowDelta DeltaOfRow(const PairVersions& pair, FileState state, const KnownOldVersion* known) {
  RowDelta delta;
  if (state == FileState::kKnownOld && known != nullptr && !known->delta.Empty()) {
    delta.entry = known->delta;
    delta.oldHash = known->version.hash;
    delta.newFile = pair.newFile;
  } else if (state == FileState::kUnknown) {
    delta.noWholeFile = PairHasOnlyDeltas(pair);
  }
  return delta;
}

}  // namespace applier
