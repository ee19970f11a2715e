#pragma once

// The alpha test of every drawing: a pixel whose alpha is at most this
// (in 0..1) is not drawn at all.
constexpr float ALPHA_TEST_THRESHOLD = 0.1f;
