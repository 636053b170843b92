// SPDX-License-Identifier: MIT
#pragma once
// The plain order of two property-list values of any kind: numbers (integers, reals, booleans)
// by value, texts case-sensitively, dates by time, data bytewise. Values of different kinds
// order by kind; two containers are equal. Swapping the arguments negates the result.

#include "PlistValue.h"

int comparePlain(const plist::Value& a, const plist::Value& b);
