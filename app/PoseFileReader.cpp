/*
 * Opens a pose file, or takes a given stream, and puts one reader over it: an input stream for
 * binary records or a decimal scanner over its buffer for text. Each open or attach resets every
 * count, so readNext and recordsAhead work from sizes measured when the source was attached.
 */
#include "app/PoseFileReader.h"

#include <algorithm>
#include <array>
#include <fstream>

#include "PlatformLib/RegularFile.h"
#include "PlatformLib/Utf8Path.h"
#include "analysis/Orthonormal.h"
#include "serialize/ReadValue.h"

namespace Kor {

namespace {

constexpr std::uint64_t kUnknownSize = serialize::InputStream::kUnknownSize;

}  // namespace

bool PoseFileReader::open(const std::string& path) {
    const PoseFormat format = poseFormatOf(path);
    auto file = std::make_unique<std::ifstream>();
    const bool opened = openRegularFile(
        *file, PathFromUtf8(path),
        format == PoseFormat::Binary ? std::ios::in | std::ios::binary : std::ios::in);
    // The stream is attached even when it did not open; its fail state makes later reads return
    // false instead of reading the previous file.
    if (!opened) {
        file->setstate(std::ios::failbit);
    }
    attach(std::move(file), format);
    return opened;
}

void PoseFileReader::attach(std::unique_ptr<std::istream> source, PoseFormat format) {
    // The readers refer to the stream: they go first.
    mScanner.reset();
    mBinary.reset();
    mFile = std::move(source);
    mFormat = format;
    mTextBytes = 0;
    mBinaryRecords = 0;
    mBinaryBytes = kUnknownSize;
    if (mFormat == PoseFormat::Binary) {
        mBinary = std::make_unique<serialize::IOStreamInputStream>(mFile.get());
        // Without a good stream the size stays unknown, so a binary end is never reported as
        // whole.
        mBinaryBytes = mFile->good() ? mBinary->remaining() : kUnknownSize;
    } else if (mFile->good()) {
        mTextBytes = serialize::IOStreamInputStream(mFile.get()).remaining();
        mScanner = std::make_unique<serialize::DecimalScanner>(*mFile->rdbuf());
    }
}

bool PoseFileReader::readNext(double& time, Mat3& R, Vec3& t) {
    if (mFormat == PoseFormat::Binary) {
        // One read of the whole record: a partial record fails it as it would fail the
        // reads of its parts.
        std::array<double, 13> record;
        if (mBinary == nullptr) {
            return false;
        }
        if (!serialize::readValue(*mBinary, record)) {
            // Clean only when the bytes counted at attach are exactly the whole records read: 208
            // bytes after two 104-byte records gives true, and 250 gives false because a partial
            // record remains.
            mEndedAfterWholeRecord = !mFile->bad() && mBinaryBytes != kUnknownSize &&
                                     mBinaryBytes == mBinaryRecords * kBinaryRecordSize;
            return false;
        }
        ++mBinaryRecords;
        time = record[0];
        std::copy(record.begin() + 1, record.begin() + 10, R.begin());
        std::copy(record.begin() + 10, record.end(), t.begin());
        return true;
    }
    if (mScanner == nullptr) {
        return false;
    }
    // Extractions after a failure fail too, so one test after all 13 is enough.
    serialize::DecimalScanner& scan = *mScanner;
    if (!scan.extract(time)) {
        // Only white space after the last record, as opposed to a word that is no number.
        mEndedAfterWholeRecord = scan.eof() && !scan.bad();
        return false;
    }
    for (int row = 0; row < 3; ++row) {
        scan.extract(R[3 * row]);
        scan.extract(R[3 * row + 1]);
        scan.extract(R[3 * row + 2]);
        scan.extract(t[row]);
    }
    // Any of the 13 extractions failing, even part way through a record at the end of the data,
    // makes the record partial, so the end is not clean.
    if (scan.fail()) {
        mEndedAfterWholeRecord = false;
        return false;
    }
    if (mOrthonormalise) {
        orthonormalise(R);
    }
    return true;
}

std::optional<std::uint64_t> PoseFileReader::recordsAhead(std::uint64_t recordsRead) {
    if (mBinary != nullptr) {
        const std::uint64_t bytes = mBinary->remaining();
        return bytes == kUnknownSize ? std::nullopt : std::optional(bytes / kBinaryRecordSize);
    }
    // Text needs at least one record read to have a mean length.
    if (mScanner == nullptr || mTextBytes == kUnknownSize || recordsRead == 0) {
        return std::nullopt;
    }
    const std::uint64_t read = mScanner->position();
    const std::uint64_t left = mTextBytes > read ? mTextBytes - read : 0;
    // For example, 260 bytes read over 5 records with 1040 left gives 1040·5/260 = 20, below the
    // cap of 1040/26 = 40, so 20 is returned; long double keeps the product from overflowing a
    // 64-bit integer.
    const long double atMeanLength = static_cast<long double>(left) *
                                     static_cast<long double>(recordsRead) /
                                     static_cast<long double>(std::max<std::uint64_t>(read, 1));
    const auto atMost = static_cast<long double>(left / kShortestTextRecord);
    return static_cast<std::uint64_t>(std::min(atMeanLength, atMost));
}

}  // namespace Kor
