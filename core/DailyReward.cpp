/*
 * Works out the falling daily advert payout from two stored preferences. CurrentAmount reads them,
 * the caller pays, and RecordPaid then stores the next amount with today's date, so a missing or
 * different date restarts the series.
 */
#include "core/DailyReward.h"

#include <ctime>
#include <utility>

#include "platform/core/Prefs.h"
#include "platform/scene/EngineLocal.h"

namespace tr {
namespace {

EngineLocal<std::function<std::string()>> gTodaySource;

std::string LocalToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Five characters and the terminator fit in these eight bytes.
    char text[8] = {};
    std::strftime(text, sizeof text, "%m/%d", &local);
    return text;
}

}  // namespace

std::string DailyReward::Today() {
    const auto& source = gTodaySource.Get();
    return source ? source() : LocalToday();
}

void DailyReward::SetTodaySource(std::function<std::string()> today) { gTodaySource = std::move(today); }

int DailyReward::CurrentAmount() {
    if (Prefs::HasKey(kLastDateKey) && Prefs::GetString(kLastDateKey) == Today())
        return Prefs::GetInt(kRewardValueKey, 0);
    return kFirstReward;
}

int DailyReward::NextAmount(int amount) {
    // why: the product is taken in single precision, as the amounts the players know were.
    const float next = static_cast<float>(amount) * kDecay;
    // The cast drops the fraction: 343 gives about 240.1, stored as 240.
    return static_cast<int>(next);
}

void DailyReward::RecordPaid(int amount) {
    Prefs::SetInt(kRewardValueKey, NextAmount(amount));
    Prefs::SetString(kLastDateKey, Today());
}

}  // namespace tr
