// Standard input that is a regular file, read ahead in large blocks and
// handed out in the sizes the input channel asks for. What a file gives a
// read is fixed by its contents, so a read served from the block is the read
// the system would have served; only the file's offset runs ahead, and it is
// put back at the end to where reads of the sizes asked would have left it,
// so that whoever reads the same open file next (the shell's next command,
// say) goes on from the same byte. Shared by the hosts, which supply the
// system's read and seek.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace console {

class ReadAhead {
 public:
  // Bytes read from the file in one request; a multiple of the channel's
  // 128 bytes, so that most requests are served without a move.
  static constexpr std::size_t kBlockSize = 64 * 1024;

  // Reads ahead from here on; offset is where the file stands now. Without
  // memory for the block the requests simply go to the file one by one.
  void Start(std::int64_t offset) {
    block_.reset(new (std::nothrow) unsigned char[kBlockSize]);
    position_ = end_ = 0;
    handedOut_ = offset;
    active_ = block_ != nullptr;
  }

  // Whether requests are served from the block. After a refused block read
  // they are not: the caller puts the file back to Offset() and reads
  // directly, so that the refusal comes where a direct read meets it.
  bool active() const { return active_; }

  // Where the reads of the sizes asked so far would have left the file.
  std::int64_t Offset() const { return handedOut_; }

  // Up to size bytes into buffer, as a read of size bytes of the file would
  // give them: size bytes while the file has them, fewer only at its end, 0
  // at the end. readBlock(destination, capacity) is the system's read: the
  // count, 0 at the end of the file, or -1 when refused, which ends the
  // read-ahead and gives -1 here.
  template <class ReadBlock>
  std::ptrdiff_t Read(unsigned char* buffer, std::size_t size, ReadBlock readBlock) {
    if (end_ - position_ < size && !Fill(size, readBlock)) {
      active_ = false;
      return -1;
    }
    std::size_t count = std::min(size, end_ - position_);
    std::memcpy(buffer, block_.get() + position_, count);
    position_ += count;
    handedOut_ += static_cast<std::int64_t>(count);
    return static_cast<std::ptrdiff_t>(count);
  }

 private:
  // Tops the block up to at least size bytes, or to the end of the file.
  template <class ReadBlock>
  bool Fill(std::size_t size, ReadBlock& readBlock) {
    std::memmove(block_.get(), block_.get() + position_, end_ - position_);
    end_ -= position_;
    position_ = 0;
    while (end_ < size) {
      std::ptrdiff_t got = readBlock(block_.get() + end_, kBlockSize - end_);
      if (got < 0) return false;
      if (got == 0) break;
      end_ += static_cast<std::size_t>(got);
    }
    return true;
  }

  std::unique_ptr<unsigned char[]> block_;
  std::size_t position_ = 0;
  std::size_t end_ = 0;
  std::int64_t handedOut_ = 0;
  bool active_ = false;
};

}  // namespace console
