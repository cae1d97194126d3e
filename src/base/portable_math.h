#pragma once
// Sine, cosine, exponential and arc tangent for the physics and the level
// geometry, written in plain IEEE double arithmetic.
//
// The C library's versions differ between libraries and even between
// processors of one library (some pick a fused multiply-add variant at run
// time), and the bike's path is chaotic: one last bit apart and a stored
// solution no longer finishes. These give the same bits for the same input on
// every IEEE-754 machine, compiler and optimisation level, as long as the
// build keeps double arithmetic as written (no contraction into fused
// multiply-adds, no reordering, no excess precision).
//
// Each is within one ulp of the exact value. The reduction of sin and cos
// arguments is exact over the whole double range.

double portable_sin(double x);
double portable_cos(double x);
double portable_exp(double x);
double portable_atan2(double y, double x);
