/*
 * Yields lines from a byte source through one fixed buffer. Each view next returns lives only
 * until the following call, since refill moves the unread bytes to the front. Lines longer than
 * the longest are cut and flagged by mCutShort, and their rest is skipped. A read error or the end
 * of input stops the reader for good.
 */
#include "formats/LineReader.h"

#include <cerrno>
#include <cstring>

namespace Kor::formats {

// The two bytes beyond the longest line let a full-length line and its \r\n fit; a capacity of
// zero becomes one.
LineReader::LineReader(ReadBytes read, std::size_t capacity)
    : mRead(std::move(read)),
      mLongestLine(capacity > 0 ? capacity : 1),
      mCapacity(mLongestLine + 2),
      mBuffer(std::make_unique_for_overwrite<char[]>(mCapacity)) {}

bool LineReader::refill() {
    if (mSourceDone) {
        return false;
    }
    std::memmove(mBuffer.get(), mBuffer.get() + mBegin, mEnd - mBegin);
    mEnd -= mBegin;
    mBegin = 0;
    errno = 0;
    const long got = mRead(mBuffer.get() + mEnd, mCapacity - mEnd);
    if (got <= 0) {
        // A negative read with errno unset still counts as an error, EIO; zero is the end of
        // input.
        mReadError = got < 0 ? (errno != 0 ? errno : EIO) : 0;
        mSourceDone = true;
        return false;
    }
    mEnd += static_cast<std::size_t>(got);
    return true;
}

bool LineReader::next(std::string_view& line) {
    if (mReadError != 0) {
        return false;
    }
    while (mSkipping) {
        const void* end = std::memchr(mBuffer.get() + mBegin, '\n', mEnd - mBegin);
        if (end != nullptr) {
            mBegin = static_cast<std::size_t>(static_cast<const char*>(end) - mBuffer.get()) + 1;
            mSkipping = false;
        } else {
            mBegin = mEnd;
            if (!refill()) {
                return false;
            }
        }
    }
    std::size_t searched = mBegin;
    while (true) {
        const char* data = mBuffer.get();
        const void* end = std::memchr(data + searched, '\n', mEnd - searched);
        std::size_t length;
        if (end != nullptr) {
            length = static_cast<std::size_t>(static_cast<const char*>(end) - data) - mBegin;
            mCutShort = false;
        } else if (mEnd - mBegin == mCapacity) {
            length = mLongestLine;
            mCutShort = true;
            mSkipping = true;
        } else {
            // Relative to 0 because refill moves mBegin to 0, so bytes already searched are not
            // searched again.
            searched = mEnd - mBegin;  // where the search goes on after the refill
            if (refill()) {
                continue;
            }
            if (mReadError != 0 || mEnd == mBegin) {
                return false;
            }
            length = mEnd - mBegin;  // the last line has no line end
            mCutShort = false;
        }
        line = std::string_view(mBuffer.get() + mBegin, length);
        mBegin += length + (end != nullptr ? 1 : 0);
        if (mSkipping) {
            mBegin = mEnd;
        }
        break;
    }
    if (!mCutShort && !line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    // The buffer holds a line end beyond the longest line, not a longer line.
    if (line.size() > mLongestLine) {
        // With capacity 4, "abcd\r\n" loses its \r and stays whole, but "abcde\n" is cut to
        // "abcd".
        line = line.substr(0, mLongestLine);
        mCutShort = true;
    }
    if (mLineNumber == 0 && line.substr(0, 3) == "\xEF\xBB\xBF") {
        line.remove_prefix(3);
    }
    ++mLineNumber;
    return true;
}

LineReader::ReadBytes readFromStream(std::istream& stream) {
    return [&stream](char* into, std::size_t capacity) -> long {
        stream.read(into, static_cast<std::streamsize>(capacity));
        // A short read at the end of the stream sets only failbit, so only badbit counts as an
        // error.
        if (stream.bad()) {
            errno = EIO;
            return -1;
        }
        return static_cast<long>(stream.gcount());
    };
}

LineReader::ReadBytes readFromMemory(std::string_view bytes) {
    return [bytes](char* into, std::size_t capacity) mutable -> long {
        const std::size_t count = bytes.copy(into, capacity);
        bytes.remove_prefix(count);
        return static_cast<long>(count);
    };
}

}  // namespace Kor::formats
