/*
 * Evaluates quadratic and cubic Bézier curves as weighted sums of their points and measures them
 * by adding up chords. Both GetLength overloads pass their own GetPoint to SampledLength as a
 * callable, so the sampling rule is kept in one place and the two lengths stay comparable.
 */
#include "traffic/Bezier.h"

#include "platform/core/Log.h"
#include "platform/core/Mathf.h"

namespace tr {

namespace {

constexpr const char* kAccuracyMessage = "GetLength accuracy must be higher than 1!";

template <typename Curve>
float SampledLength(int accuracy, Curve&& pointAt) {
    // With an accuracy of 1 the only sample would be t = 0, which leaves no chord to add.
    if (accuracy <= 1) {
        Log::Error(kAccuracyMessage);
        return 0.0f;
    }
    float length = 0.0f;
    Vector3 previous = pointAt(0.0f);
    // Accuracy 4 samples t = 0, 0.25, 0.5 and 0.75 and adds three chords, so a straight curve of
    // 12 m with evenly spaced points measures 9 m. Changing the loop's end would change every
    // stored length and what is measured against it.
    for (int i = 1; i < accuracy; ++i) {
        const Vector3 sample = pointAt(static_cast<float>(i) / static_cast<float>(accuracy));
        length += Vector3::Distance(previous, sample);
        previous = sample;
    }
    return length;
}

}  // namespace

Vector3 Bezier::GetPoint(const Vector3& p0, const Vector3& p1, const Vector3& p2, float t) {
    t = Mathf::Clamp01(t);
    const float u = 1.0f - t;
    // The weights add up to 1 for every t, so the point is a blend of the three: t = 0.5 takes a
    // quarter of p0, half of p1 and a quarter of p2.
    return u * u * p0 + 2.0f * u * t * p1 + t * t * p2;
}

Vector3 Bezier::GetFirstDerivative(const Vector3& p0, const Vector3& p1, const Vector3& p2, float t) {
    return 2.0f * (1.0f - t) * (p1 - p0) + 2.0f * t * (p2 - p1);
}

Vector3 Bezier::GetPoint(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                         float t) {
    t = Mathf::Clamp01(t);
    const float u = 1.0f - t;
    return u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
}

Vector3 Bezier::GetFirstDerivative(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                                   float t) {
    t = Mathf::Clamp01(t);
    const float u = 1.0f - t;
    // At t = 0 only the first term is left, so the result is zero where p1 equals p0; a caller
    // that needs a direction has to handle that.
    return 3.0f * u * u * (p1 - p0) + 6.0f * u * t * (p2 - p1) + 3.0f * t * t * (p3 - p2);
}

float Bezier::GetLength(const Vector3& p0, const Vector3& p1, const Vector3& p2, int Accuracy) {
    return SampledLength(Accuracy, [&](float t) { return GetPoint(p0, p1, p2, t); });
}

float Bezier::GetLength(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                        int Accuracy) {
    return SampledLength(Accuracy, [&](float t) { return GetPoint(p0, p1, p2, p3, t); });
}

}  // namespace tr
