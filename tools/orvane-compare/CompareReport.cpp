/*
 * Builds the table a person reads and the JSON document from CompareResults, with one block or
 * object per estimate in the order given. The table shows measured numbers to six significant
 * digits, and JSON uses the shortest digits that read back as the same double. The alignment is
 * described as an angle about an axis, a translation and a scale. Strings are escaped so that any
 * file name leaves valid JSON, and KITTI results add figures per segment length to both outputs.
 */
#include "tools/orvane-compare/CompareReport.h"

#include <Eigen/Geometry>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "tools/orvane-compare/NumberText.h"

namespace OrvaneCompare {

namespace {

// Measured values to six significant digits, without "-0".
std::string shown(double value) {
    // Adding 0.0 turns -0.0 into +0.0, so a zero never prints with a sign.
    return numberText(value + 0.0, 6);
}

std::string vectorText(const Eigen::Vector3d& v) {
    return "(" + shown(v[0]) + ", " + shown(v[1]) + ", " + shown(v[2]) + ")";
}

// KITTI figures are percentages whatever the relation. Otherwise the relation's unit is shown, or
// nothing when it has none.
std::string unitSuffix(const EvaluationSettings& s) {
    if (s.kitti) {
        return " (%)";
    }
    const std::string unit = errorUnit(s.poseRelation);
    return unit.empty() ? "" : " (" + unit + ")";
}

std::string alignmentText(const Alignment& alignment) {
    // The rotation as one angle about an axis. At angle zero the axis means nothing, so it is left
    // out.
    const Eigen::AngleAxisd turn(alignment.R);
    std::string text = "rotation " + shown(turn.angle() * 180 / std::numbers::pi) + " deg";
    if (turn.angle() != 0) {
        text += " about " + vectorText(turn.axis());
    }
    return text + ", translation " + vectorText(alignment.t) + ", scale " + shown(alignment.c);
}

void appendStatistic(std::string& out, const char* name, double value) {
    char line[64];
    // %-7s pads the name to seven columns so the values of the seven statistics line up.
    std::snprintf(line, sizeof line, "  %-7s %s\n", name, shown(value).c_str());
    out += line;
}

// JSON text of a string: quotes, backslashes and control characters escaped, and bytes that
// are not UTF-8 (a file name may hold any) replaced by U+FFFD, so the document stays valid.
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (std::size_t k = 0; k < text.size();) {
        const auto byte = static_cast<unsigned char>(text[k]);
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += static_cast<char>(byte);
            ++k;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
            ++k;
        } else if (byte < 0x80) {
            out += static_cast<char>(byte);
            ++k;
        } else {
            // A well-formed sequence of 2 to 4 bytes, no overlong form, no surrogate.
            const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
            // Leads above 0xF4 would code past U+10FFFF, and a sequence cut short by the end of
            // the string is invalid.
            bool valid = length > 0 && byte <= 0xF4 && k + length <= text.size();
            for (int i = 1; valid && i < length; ++i) {
                valid = (static_cast<unsigned char>(text[k + i]) & 0xC0) == 0x80;
            }
            if (valid && length >= 3) {
                const auto second = static_cast<unsigned char>(text[k + 1]);
                // Limits on the second byte rule out overlong three- and four-byte forms (E0 below
                // A0, F0 below 90), UTF-16 surrogates (ED from A0) and code points past U+10FFFF
                // (F4 from 90).
                valid = !(byte == 0xE0 && second < 0xA0) && !(byte == 0xED && second >= 0xA0) &&
                        !(byte == 0xF0 && second < 0x90) && !(byte == 0xF4 && second >= 0x90);
            }
            if (valid) {
                out.append(text, k, static_cast<std::size_t>(length));
                k += static_cast<std::size_t>(length);
            } else {
                out += "\\ufffd";
                ++k;
            }
        }
    }
    return out + "\"";
}

// Shortest round-trip form; JSON has no infinities or NaN.
std::string jsonNumber(double value) {
    // +0.0 again drops the sign of zero; infinities and NaN are written as null.
    return std::isfinite(value) ? numberText(value + 0.0) : "null";
}

std::string jsonNumbers(const double* values, int count) {
    std::string out = "[";
    for (int k = 0; k < count; ++k) {
        out += (k == 0 ? "" : ", ") + jsonNumber(values[k]);
    }
    return out + "]";
}

std::string kittiJson(const KittiFigures& kitti) {
    std::string out = "{\"translation_percent\": " + jsonNumber(kitti.translationPercent) +
                      ", \"rotation_deg_per_m\": " + jsonNumber(kitti.rotationDegPerM) +
                      ", \"segments\": " + std::to_string(kitti.segments) + ", \"lengths\": [";
    for (std::size_t k = 0; k < kitti.lengths.size(); ++k) {
        const KittiLength& l = kitti.lengths[k];
        out += std::string(k == 0 ? "" : ", ") + "{\"length\": " + jsonNumber(l.length) +
               ", \"translation_percent\": " + jsonNumber(l.translationPercent) +
               ", \"rotation_deg_per_m\": " + jsonNumber(l.rotationDegPerM) +
               ", \"segments\": " + std::to_string(l.segments) + "}";
    }
    return out + "]}";
}

}  // namespace

const char* metricName(Metric metric) {
    // Any metric other than Ape is named rpe.
    return metric == Metric::Ape ? "ape" : "rpe";
}

std::string resultTable(const CompareResults& results) {
    const EvaluationSettings& s = results.settings;
    // The heading reads, for instance, "APE, <relation> (<unit>), alignment <kind>, reference
    // ref.txt (1000 poses)"; with --kitti the relation is replaced by the metric's name and the
    // unit by %.
    std::string out =
        std::string(s.metric == Metric::Ape ? "APE" : "RPE") + ", " +
        (s.kitti ? std::string("KITTI odometry metric") : poseRelationName(s.poseRelation)) +
        unitSuffix(s) + ", alignment " + alignmentName(s.align) + ", reference " +
        results.reference + " (" + std::to_string(results.referencePoses) + " poses)\n";
    for (const EstimateResult& result : results.estimates) {
        const Evaluation& e = result.evaluation;
        out += "\n" + result.path + "\n";
        out += "  poses " + std::to_string(e.poses) + ", matched " + std::to_string(e.matched) +
               ", " + (s.kitti ? "segments " : "errors ") + std::to_string(e.pairs) + "\n";
        out += "  alignment: " + alignmentText(e.alignment) + "\n";
        if (e.kitti) {
            out += "  translation " + shown(e.kitti->translationPercent) + " %, rotation " +
                   shown(e.kitti->rotationDegPerM) + " deg/m over " +
                   std::to_string(e.kitti->segments) + " segments\n";
            for (const KittiLength& l : e.kitti->lengths) {
                out += "    " + shown(l.length) + " m: " +
                       (l.segments == 0
                            ? std::string("no segment")
                            : shown(l.translationPercent) + " %, " + shown(l.rotationDegPerM) +
                                  " deg/m over " + std::to_string(l.segments) + " segments") +
                       "\n";
            }
            // With KITTI the statistics that follow are of the records' errors, which are the
            // segments' translation errors in %.
            out += "  translation errors of the segments (%):\n";
        }
        appendStatistic(out, "rmse", e.stats.rmse);
        appendStatistic(out, "mean", e.stats.mean);
        appendStatistic(out, "median", e.stats.median);
        appendStatistic(out, "std", e.stats.std);
        appendStatistic(out, "min", e.stats.min);
        appendStatistic(out, "max", e.stats.max);
        appendStatistic(out, "sse", e.stats.sse);
    }
    return out;
}

std::string resultJson(const CompareResults& results) {
    const EvaluationSettings& s = results.settings;
    std::string out = "{\"metric\": \"" + std::string(metricName(s.metric)) +
                      "\", \"pose_relation\": \"" +
                      (s.kitti ? std::string("kitti") : poseRelationName(s.poseRelation)) +
                      "\", \"alignment\": \"" + alignmentName(s.align) +
                      "\", \"reference\": " + jsonString(results.reference) + ", \"results\": [";
    for (std::size_t k = 0; k < results.estimates.size(); ++k) {
        const EstimateResult& result = results.estimates[k];
        const Evaluation& e = result.evaluation;
        // Copying into a row-major matrix makes data() list the rotation row by row, so the nine
        // JSON numbers read R00, R01, R02, R10 and so on.
        const Eigen::Matrix<double, 3, 3, Eigen::RowMajor> R = e.alignment.R;
        const Statistics& st = e.stats;
        // The first object starts on a new line with no comma; each later one is preceded by ",\n
        // ".
        out += std::string(k == 0 ? "\n  " : ",\n  ") +
               "{\"estimate\": " + jsonString(result.path) +
               ", \"poses\": " + std::to_string(e.poses) +
               ", \"matched\": " + std::to_string(e.matched) +
               ", \"pairs\": " + std::to_string(e.pairs) +
               ", \"alignment\": {\"rotation\": " + jsonNumbers(R.data(), 9) +
               ", \"translation\": " + jsonNumbers(e.alignment.t.data(), 3) +
               ", \"scale\": " + jsonNumber(e.alignment.c) +
               "}, \"stats\": {\"rmse\": " + jsonNumber(st.rmse) +
               ", \"mean\": " + jsonNumber(st.mean) + ", \"median\": " + jsonNumber(st.median) +
               ", \"std\": " + jsonNumber(st.std) + ", \"min\": " + jsonNumber(st.min) +
               ", \"max\": " + jsonNumber(st.max) + ", \"sse\": " + jsonNumber(st.sse) + "}";
        // The kitti object is present only when the evaluation holds KITTI figures.
        if (e.kitti) {
            out += ", \"kitti\": " + kittiJson(*e.kitti);
        }
        out += "}";
    }
    return out + "\n]}\n";
}

}  // namespace OrvaneCompare
