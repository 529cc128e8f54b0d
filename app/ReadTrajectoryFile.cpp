#include "app/ReadTrajectoryFile.h"

#include <fmt/core.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "PlatformLib/LargeArray.h"
#include "analysis/Matrix3.h"
#include "analysis/RigidMotion.h"

namespace Kor {

Trajectory readTrajectoryFile(const std::string& path, States states, std::uint64_t roomBound) {
    PoseFileReader reader;
    if (!reader.open(path)) {
        fmt::print(stderr, "Error: Could not open {}", path);
        return {};
    }
    return readTrajectory(reader, states, roomBound);
}

void releaseUnusedRoom(std::vector<PoseSample>& poses) {
    if (poses.capacity() - poses.size() >= poses.size()) {
        poses.shrink_to_fit();
    }
}

namespace {

// Text records before the first estimate of their mean length.
constexpr std::uint64_t kFirstTextRoom = 1024;
// At most this many more records per allocation: a file that stops being a pose file early
// (reading ends at the first word that is not a number) must not reserve for all of it.
constexpr std::uint64_t kMostRoomAtOnce = std::uint64_t{1} << 24;

// Called with a record read and not yet kept: room for it and the records still ahead, so
// that the lists are allocated once for a file of records of similar length, rather than
// doubled past their size (which doubles the peak memory too). Without a size to go by, the
// lists grow as they go.
void makeRoom(Trajectory& out, PoseFileReader& reader, States states, std::uint64_t roomBound) {
    const std::uint64_t read = out.poses.size() + 1;
    const std::optional<std::uint64_t> ahead = reader.recordsAhead(read);
    if (!ahead.has_value()) {
        return;
    }
    std::uint64_t more = *ahead;
    if (reader.format() == PoseFormat::Text) {
        more += more / 64 + 16;  // the records ahead may be a little shorter
        more = std::min(read == 1 ? kFirstTextRoom : kMostRoomAtOnce, more);
    }
    // The bytes ahead may not be records at all (a text file's records end at its first word
    // that is not a number), so they size the lists only within what the run may hold. Records
    // that really go on past that bound have proved themselves: the lists then double, never
    // beyond what the bytes ahead could hold.
    const auto room =
        static_cast<std::size_t>(std::min(read + more, std::max(roomBound, 2 * read)));
    reserveLarge(out.poses, room);
    if (states == States::Keep) {
        reserveLarge(out.states, room - std::min<std::size_t>(room, 2));
    }
}

}  // namespace

Trajectory readTrajectory(PoseFileReader& reader, States states, std::uint64_t roomBound) {
    Trajectory out;
    double time;
    Mat3 R;
    Vec3 t;
    if (states == States::Skip) {
        while (reader.readNext(time, R, t)) {
            if (out.poses.size() == out.poses.capacity()) {
                makeRoom(out, reader, states, roomBound);
            }
            out.poses.push_back({negate(matTVec(R, t)), R});
        }
        return out;
    }

    TrajectoryState previous;
    bool havePrevious = false;
    bool secondSeen = false;
    while (reader.readNext(time, R, t)) {
        if (out.poses.size() == out.poses.capacity()) {
            makeRoom(out, reader, states, roomBound);
        }
        out.poses.push_back({negate(matTVec(R, t)), R});
        if (!havePrevious) {
            previous = {time, R, t, {}, {}, false, false};
            havePrevious = true;
            continue;
        }
        TrajectoryState current{time, R, t, {}, {}, false, false};
        const double dt = time - previous.time;
        if (!(dt < kMinPoseTimeStep)) {  // a NaN step takes this branch too
            const Mat3 Rrel = matMulT(R, previous.rotation);
            const Vec3 moved = matVec(Rrel, previous.translation);
            const Vec3 trel = {t[0] - moved[0], t[1] - moved[1], t[2] - moved[2]};
            const Twist xi = se3Log(Rrel, trel);
            const double inverse = 1.0 / dt;
            for (int k = 0; k < 6; ++k) {
                current.velocity[k] = xi[k] * inverse;
            }
            current.hasVelocity = true;
        }
        if (!secondSeen) {
            secondSeen = true;
            previous = current;
            continue;
        }
        if (current.hasVelocity && previous.hasVelocity) {
            const double inverse = 1.0 / dt;
            for (int k = 0; k < 6; ++k) {
                current.acceleration[k] = (current.velocity[k] - previous.velocity[k]) * inverse;
            }
            current.hasAcceleration = true;
        }
        previous = current;
        out.states.push_back(current);
    }
    return out;
}

}  // namespace Kor
