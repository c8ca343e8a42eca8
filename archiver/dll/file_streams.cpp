#include "archiver/dll/file_streams.h"

#include <algorithm>
#include <cstring>

bool FileSource::Fill() {
  if (atEnd_ || failed_ || stopped_) return false;
  const std::size_t got = file_.Read(buffer_.data(), buffer_.size());
  if (!file_.Status().Ok()) {
    failed_ = true;
    return false;
  }
  if (got == 0) {
    atEnd_ = true;
    return false;
  }
  start_ = 0;
  end_ = got;
  return true;
}

std::size_t FileSource::Read(std::uint8_t* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    if (start_ == end_ && !Fill()) break;
    const std::size_t piece = std::min(size - done, end_ - start_);
    std::memcpy(data + done, buffer_.data() + start_, piece);
    start_ += piece;
    done += piece;
  }
  position_ += done;
  if (observer_ && done > 0 && !observer_->Read(position_)) {
    stopped_ = true;
    failed_ = true;
    return 0;
  }
  return done;
}

bool FileSource::KeepGoing() {
  if (!observer_ || stopped_) return !stopped_;
  if (!observer_->Read(position_)) stopped_ = failed_ = true;
  return !stopped_;
}

bool FileSource::Rewind() {
  if (!file_.Rewind()) return false;
  start_ = end_ = 0;
  position_ = 0;
  atEnd_ = false;
  return !failed_;
}
