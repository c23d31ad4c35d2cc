#pragma once

#include <functional>
#include <string>

namespace tr {

/// The money a watched rewarded advert pays, the same in both scenes: 1000 for the first reward of
/// a day, then 70 % of the previous one (truncated), so 1000, 700, 490, 343, 240, ... The amount
/// due next and the day it belongs to are kept in the stored preferences "RewardValue" and
/// "LastDate" ("MM/dd" by the local clock).
class DailyReward {
public:
    static constexpr const char* kLastDateKey = "LastDate";
    static constexpr const char* kRewardValueKey = "RewardValue";
    /// The first reward of a day.
    static constexpr int kFirstReward = 1000;
    /// Share of the previous reward the next one pays.
    static constexpr float kDecay = 0.7f;

    /// The reward due now: the stored "RewardValue" (0 when absent) when "LastDate" is today,
    /// otherwise kFirstReward.
    static int CurrentAmount();
    /// The reward after one of `amount`: amount × 0.7 in single precision, truncated toward zero.
    static int NextAmount(int amount);
    /// Records that `amount` was paid today: "RewardValue" = NextAmount(amount), "LastDate" =
    /// today.
    static void RecordPaid(int amount);

    /// Today's date as "MM/dd" by the local clock, or by the stand-in clock a test installed.
    static std::string Today();
    /// Replaces the local clock's date for the running engine (a test's "today"); an empty
    /// function restores the local clock.
    static void SetTodaySource(std::function<std::string()> today);
};

}  // namespace tr
