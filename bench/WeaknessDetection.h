// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How well the training's judgement of weak keys does on typists whose true rates are known:
// how many presses of a weak key it takes to be named in 95 % of the histories, and how often a
// typist without a weak key gets one named. The histories are drawn at random from the rates
// (errors by the binomial law, times log-normal), many seeds a typist.
namespace bench {

void printWeaknessDetection();

} // namespace bench
