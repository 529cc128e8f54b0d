/*
 * Turns quaternions and matrices read from trajectory files into checked rotations, and turns
 * camera-to-world poses into Orvane's world-to-body poses. Quaternions go through
 * normaliseQuaternion and rotationOf, written matrices through checkRotation, and worldToBody then
 * inverts the pose. Each check fills `reason` and returns false rather than throwing.
 */
#include "formats/PoseConversion.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "analysis/Matrix3.h"
#include "analysis/Orthonormal.h"

namespace Kor::formats {

namespace {

Kor::Mat3 transposed(const Kor::Mat3& A) {
    // Swaps rows and columns of the row-major array; for a rotation this is its inverse.
    return {A[0], A[3], A[6], A[1], A[4], A[7], A[2], A[5], A[8]};
}

double determinant(const Kor::Mat3& A) {
    // The triple product row0 · (row1 × row2) equals the determinant: +1 for a rotation, -1 for a
    // reflection.
    return Kor::dot({A[0], A[1], A[2]}, Kor::cross({A[3], A[4], A[5]}, {A[6], A[7], A[8]}));
}

}  // namespace

bool normaliseQuaternion(Quaternion& q, std::string& reason) {
    // Scaled by the largest component first, so that tiny or huge quaternions normalise
    // without underflow or overflow.
    const double largest =
        std::max({std::fabs(q[0]), std::fabs(q[1]), std::fabs(q[2]), std::fabs(q[3])});
    if (!(largest > 0)) {
        reason = "the quaternion is zero";
        return false;
    }
    // Example: {0, 0, 0, 2e-200} divided by 2e-200 becomes {0, 0, 0, 1}, whose norm is 1, where
    // squaring 2e-200 directly would underflow to 0.
    for (double& c : q) {
        c /= largest;
    }
    // After the scaling the largest component has magnitude 1, so the norm lies between 1 and 2
    // and the division below never divides by zero.
    const double norm = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (double& c : q) {
        c /= norm;
    }
    return true;
}

Kor::Mat3 rotationOf(const Quaternion& unit) {
    const auto [w, x, y, z] = unit;
    const double xx = x * x, yy = y * y, zz = z * z;
    const double xy = x * y, xz = x * z, yz = y * z;
    const double wx = w * x, wy = w * y, wz = w * z;
    // The rotation matrix of a unit Hamilton quaternion, row-major; with w = 1 and x = y = z = 0
    // every product vanishes and the identity results.
    return {1 - 2 * (yy + zz), 2 * (xy - wz), 2 * (xz + wy), 2 * (xy + wz),    1 - 2 * (xx + zz),
            2 * (yz - wx),     2 * (xz - wy), 2 * (yz + wx), 1 - 2 * (xx + yy)};
}

bool quaternionRotation(double w, double x, double y, double z, Kor::Mat3& C, std::string& reason) {
    Quaternion q = {w, x, y, z};
    if (!normaliseQuaternion(q, reason)) {
        return false;
    }
    C = rotationOf(q);
    return true;
}

bool checkRotation(Kor::Mat3& C, std::string& reason) {
    // C C^T is the identity for a rotation, so its largest entrywise deviation measures how far C
    // is from orthonormal.
    const Kor::Mat3 CCt = Kor::matMulT(C, C);
    double largest = 0;
    for (int k = 0; k < 9; ++k) {
        const double error = std::fabs(CCt[k] - Kor::kIdentity3[k]);
        if (!(error <= largest)) {  // a NaN sticks
            largest = error;
        }
    }
    // Negated so that a NaN error is refused as well as one above the tolerance.
    if (!(largest <= kRotationTolerance)) {
        char text[32];
        // Three significant digits keep the message short; 32 bytes hold any double in this form.
        char* end =
            std::to_chars(text, text + sizeof text, largest, std::chars_format::general, 3).ptr;
        reason = "the rotation is not orthonormal: R R^T differs from the identity by up to " +
                 std::string(text, end);
        return false;
    }
    // Once C C^T is near the identity the determinant is near +1 or -1, so its sign alone tells a
    // rotation from a reflection.
    if (!(determinant(C) > 0)) {
        reason = "the rotation is a reflection (its determinant is negative)";
        return false;
    }
    // Removes the small errors the tolerance let through, writing the corrected matrix back into
    // C.
    Kor::orthonormalise(C);
    return true;
}

bool worldToBody(double time, const CameraPose& camera, OrvanePose& pose, std::string& reason) {
    pose.time = time;
    pose.R = transposed(camera.rotation);
    // R p with R = C^T, so that t = -C^T p as the inverse pose requires.
    const Kor::Vec3 turned = Kor::matVec(pose.R, camera.position);
    for (int k = 0; k < 3; ++k) {
        pose.t[k] = 0.0 - turned[k];  // not -turned[k], which writes "-0" for a zero
        if (!std::isfinite(pose.t[k])) {
            reason = "the position is too far out to be turned into Orvane's pose";
            return false;
        }
    }
    return true;
}

}  // namespace Kor::formats
