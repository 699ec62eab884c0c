// The real program's result list used with the mouse and keys, in the four set-ups of
// program_on_screen.h (the steps: result_list_steps.h).
#include "tests/app/front/result_list_steps.h"

namespace lw::test {
namespace {

TEST_P(ResultListTest, TheListScrollsSelectsCopiesAndKeepsItsPlaceUnderTheMouseAndKeys) {
  UseTheResultList();
}

INSTANTIATE_TEST_SUITE_P(Setups, ResultListTest, ::testing::ValuesIn(kScreenSetups), SetupName);

}  // namespace
}  // namespace lw::test
