#pragma once
// Converts the records of an Orvane pose file (text or binary) into Orvane poses again, so that
// a trajectory can be scaled, given times from 0, or turned from text to binary and back. The
// numbers are copied as the file holds them: a text record's R is not made orthonormal here
// (Orvane does that when it reads text), so text to binary to text gives the same file.

#include "app/PoseFileReader.h"
#include "tools/orvane-convert/Conversion.h"

namespace OrvaneConvert {

// Reads every record of `reader`. Records are numbered from 1 in the report. What follows the
// last whole record of a text file refuses the file; a partial binary record at the end is
// left out, as Orvane leaves it out, and said in `partialRecordBytes`.
ConversionReport convertOrvaneRecords(Kor::PoseFileReader& reader,
                                      const ConversionSettings& settings, const PoseSink& sink);

}  // namespace OrvaneConvert
