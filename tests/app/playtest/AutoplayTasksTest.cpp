// The automatic player's choice among the tasks its sources offer: the most urgent priority
// first, the nearest within it, the first offered among equals; rescue work near a full truck
// goes before selling, rescue work further away after.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/playtest/AutoplayTasks.h"

namespace pt {
namespace {

struct Offer {
  TaskPriority priority;
  const char* goal;
  float distance;
};
Offer Rescue(const char* goal, float distance) { return {RescuePriority(distance), goal, distance}; }

struct PickCase {
  const char* name;
  std::vector<Offer> offers;  // in the order the sources offer them
  std::string chosen;         // "" for none
};

void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }

class TaskPickerTest : public ::testing::TestWithParam<PickCase> {};

TEST_P(TaskPickerTest, TakesTheMostUrgentThenTheNearest) {
  TaskPicker picker;
  for (const Offer& o : GetParam().offers) {
    AutoplayTask t;
    t.priority = o.priority;
    t.goal = o.goal;
    t.distance = o.distance;
    picker.Offer(t);
  }
  const AutoplayTask* t = picker.Chosen();
  EXPECT_EQ(t ? std::string(t->goal) : "", GetParam().chosen);
}

using P = TaskPriority;
INSTANTIATE_TEST_SUITE_P(
    Choices, TaskPickerTest,
    ::testing::Values(
        PickCase{"nothing_offered", {}, ""}, PickCase{"the_only_task", {{P::Plow, "plow", 40}}, "plow"},
        PickCase{"the_nearest_snow", {{P::Plow, "far", 40}, {P::Plow, "near", 3}, {P::Plow, "mid", 10}}, "near"},
        PickCase{"the_first_of_equals", {Rescue("first", 30), Rescue("second", 30)}, "first"},
        PickCase{
            "rescue_before_nearer_snow", {{P::Plow, "plow", 1}, Rescue("open a road block", 80)}, "open a road block"},
        PickCase{"the_nearest_rescue_across_kinds",
                 {Rescue("fetch a pet", 60), Rescue("open a road block", 15), Rescue("clear a road", 30)},
                 "open a road block"},
        // A full truck: rescue work within 20 units first, else it sells.
        PickCase{"full_with_work_close_by", {{P::SellFull, "sell", 90}, Rescue("clear a road", 15)}, "clear a road"},
        PickCase{"full_with_work_at_20", {{P::SellFull, "sell", 90}, Rescue("clear a road", 20)}, "clear a road"},
        PickCase{"full_with_work_far_off", {{P::SellFull, "sell", 90}, Rescue("clear a road", 25)}, "sell"},
        PickCase{"full_near_and_far_work", {Rescue("far", 25), {P::SellFull, "sell", 90}, Rescue("near", 19)}, "near"},
        // A nearly full truck sells only when there is no rescue work at all.
        PickCase{
            "nearly_full_with_far_work", {{P::SellNearlyFull, "sell", 5}, Rescue("fetch a pet", 80)}, "fetch a pet"},
        PickCase{"nearly_full_without_work", {{P::SellNearlyFull, "sell", 50}, {P::Plow, "plow", 1}}, "sell"},
        // The shop goes before everything but the exit.
        PickCase{"shop_before_close_work", {{P::Shop, "shop", 100}, Rescue("clear a road", 2)}, "shop"},
        PickCase{"exit_before_everything",
                 {{P::Plow, "plow", 1}, {P::SellFull, "sell", 1}, {P::Shop, "shop", 1}, {P::Exit, "exit", 300}},
                 "exit"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace pt
