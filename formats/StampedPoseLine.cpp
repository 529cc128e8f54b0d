/*
 * Fills a PoseLine from eight fields: the stamp the caller already parsed, three position numbers,
 * and a quaternion that is normalised and turned into the camera's rotation.
 */
#include "formats/StampedPoseLine.h"

#include "formats/Fields.h"

namespace Kor::formats {

bool readStampedPose(std::span<const std::string_view, 8> fields,
                     const std::optional<DecimalTime>& stamp, const StampedLayout& layout,
                     PoseLine& pose, std::string& reason) {
    if (!stamp) {
        reason = "timestamp " + quotedField(fields[0]) + " is not " + layout.stampRule;
        return false;
    }
    pose.stamp = stamp;
    pose.stampText = fields[0];
    std::array<double, 8> v;
    // v is indexed like fields, so layout.wxyz can point straight at fields 4 to 7; v[0] stays
    // unset.
    if (!parseFiniteNumbers(fields.subspan(1), std::span(layout.names).subspan(1), &v[1], reason)) {
        return false;
    }
    pose.camera.position = {v[1], v[2], v[3]};
    const auto [w, x, y, z] = layout.wxyz;
    Quaternion q = {v[w], v[x], v[y], v[z]};
    if (!normaliseQuaternion(q, reason)) {
        return false;
    }
    pose.camera.rotation = rotationOf(q);
    pose.quaternion = q;
    return true;
}

}  // namespace Kor::formats
