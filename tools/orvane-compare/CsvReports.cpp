/*
 * Writes orvane-compare's CSV outputs. Every error taken gets a row, and these rows are streamed
 * through a writer the caller supplies, in blocks of about a megabyte. Each estimate also gets a
 * row of counts and statistics, built as one string. Paths are quoted only when they must be, and
 * numbers come from to_chars in the shortest form that reads back exactly.
 */
#include "tools/orvane-compare/CsvReports.h"

#include <charconv>
#include <cmath>

namespace OrvaneCompare {

namespace {

// Once the pending text reaches 1 MiB it goes to the writer, which keeps memory bounded for
// millions of errors.
constexpr std::size_t kBlockSize = std::size_t{1} << 20;

std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        // Quotes inside the field are doubled, so a"b becomes "a""b".
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return quoted + "\"";
}

void appendNumber(std::string& out, double value) {
    char text[32];
    // +0.0 writes a negative zero as 0; 32 characters hold any shortest form of a double.
    out.append(text, std::to_chars(text, text + sizeof text, value + 0.0).ptr);
}

void appendCount(std::string& out, std::uint64_t value) {
    char text[24];
    out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

}  // namespace

bool writeErrorsCsv(const CompareResults& results, const WriteText& write) {
    // RPE rows, KITTI ones included, carry the second index; APE records have none.
    const bool withSecond = results.settings.metric == Metric::Rpe;
    std::string block = withSecond ? "estimate,i,j,time,error\n" : "estimate,i,time,error\n";
    for (const EstimateResult& result : results.estimates) {
        const std::string name = csvField(result.path);
        const ErrorRecords& records = result.evaluation.records;
        for (std::size_t k = 0; k < records.errors.size(); ++k) {
            block += name;
            block += ',';
            appendCount(block, records.first[k]);
            if (withSecond) {
                block += ',';
                appendCount(block, records.second[k]);
            }
            block += ',';
            appendNumber(block, records.times[k]);
            block += ',';
            appendNumber(block, records.errors[k]);
            block += '\n';
            // The block is handed on only after the row that passes the limit, so no row is split
            // between two writes.
            if (block.size() >= kBlockSize) {
                if (!write(block)) {
                    return false;
                }
                block.clear();
            }
        }
    }
    // The remainder is written last; with no errors at all, this is just the header.
    return write(block);
}

std::string resultsCsv(const CompareResults& results) {
    const bool kitti = results.settings.kitti;
    std::string out = "estimate,poses,matched,pairs,rmse,mean,median,std,min,max,sse";
    if (kitti) {
        out += ",kitti_translation_percent,kitti_rotation_deg_per_m,kitti_segments";
    }
    out += '\n';
    for (const EstimateResult& result : results.estimates) {
        const Evaluation& e = result.evaluation;
        out += csvField(result.path);
        for (const std::size_t count : {e.poses, e.matched, e.pairs}) {
            out += ',';
            appendCount(out, count);
        }
        for (const double value : {e.stats.rmse, e.stats.mean, e.stats.median, e.stats.std,
                                   e.stats.min, e.stats.max, e.stats.sse}) {
            out += ',';
            appendNumber(out, value);
        }
        // The three KITTI fields are added only when the evaluation holds KITTI figures.
        if (kitti && e.kitti) {
            out += ',';
            appendNumber(out, e.kitti->translationPercent);
            out += ',';
            appendNumber(out, e.kitti->rotationDegPerM);
            out += ',';
            appendCount(out, e.kitti->segments);
        }
        out += '\n';
    }
    return out;
}

}  // namespace OrvaneCompare
