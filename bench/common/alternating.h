#pragma once
// Timing of rival implementations of one job, taken in rounds: each round
// times every rival once, in an order that rotates from round to round, so
// that drifts of the machine (frequency, other load) hit all of them alike.
// Figures are ratios of the rivals' times within each round, then medians.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Rival {
  std::string name;
  std::function<void()> run;
};

// Seconds per call of each rival in each round: times[round][rival].
inline std::vector<std::vector<double>> TimeAlternating(const std::vector<Rival>& rivals,
                                                        int rounds, int callsPerRound) {
  using Clock = std::chrono::steady_clock;
  std::vector<std::vector<double>> times(rounds, std::vector<double>(rivals.size()));
  const size_t n = rivals.size();
  for (int r = 0; r < rounds; ++r) {
    for (size_t k = 0; k < n; ++k) {
      const size_t i = (k + size_t(r)) % n;
      const auto start = Clock::now();
      for (int c = 0; c < callsPerRound; ++c) rivals[i].run();
      const std::chrono::duration<double> spent = Clock::now() - start;
      times[r][i] = spent.count() / callsPerRound;
    }
  }
  return times;
}

// The q-quantile (0..1) of values, interpolated between neighbours.
inline double Quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  const double at = q * double(values.size() - 1);
  const size_t low = size_t(at);
  const size_t high = std::min(low + 1, values.size() - 1);
  return values[low] + (values[high] - values[low]) * (at - double(low));
}

struct Summary {
  double median, q1, q3, min, max;
};

inline Summary Summarise(const std::vector<double>& values) {
  return {Quantile(values, 0.5), Quantile(values, 0.25), Quantile(values, 0.75),
          *std::min_element(values.begin(), values.end()),
          *std::max_element(values.begin(), values.end())};
}

// The median over the rounds of numerator's time to denominator's.
inline double MedianRatio(const std::vector<std::vector<double>>& times, size_t numerator,
                          size_t denominator) {
  std::vector<double> ratios;
  for (const auto& round : times) ratios.push_back(round[numerator] / round[denominator]);
  return Quantile(ratios, 0.5);
}

// One figure as a JSON line for bench/report.py: a ratio of numerator's time
// to denominator's, per round. op and goal are empty for a figure that is
// reported without a goal; extraJson, when given, is more members of the
// object ("\"key\": value, ...").
inline void PrintRatioFigure(const std::string& name, const std::vector<std::vector<double>>& times,
                             size_t numerator, size_t denominator, int callsPerRound,
                             const std::string& op, const std::string& goal,
                             const std::string& extraJson = "") {
  std::vector<double> ratios;
  std::vector<double> num;
  std::vector<double> den;
  for (const auto& round : times) {
    ratios.push_back(round[numerator] / round[denominator]);
    num.push_back(round[numerator]);
    den.push_back(round[denominator]);
  }
  const Summary s = Summarise(ratios);
  std::printf(
      "{\"name\": \"%s\", \"value\": %.4f, \"unit\": \"x\", \"op\": \"%s\", \"goal\": %s, "
      "\"rounds\": %zu, \"calls_per_round\": %d, "
      "\"spread\": {\"q1\": %.4f, \"q3\": %.4f, \"min\": %.4f, \"max\": %.4f}, "
      "\"median_seconds\": {\"a\": %.9f, \"b\": %.9f}%s%s}\n",
      name.c_str(), s.median, op.c_str(), goal.empty() ? "null" : goal.c_str(), ratios.size(),
      callsPerRound, s.q1, s.q3, s.min, s.max, Quantile(num, 0.5), Quantile(den, 0.5),
      extraJson.empty() ? "" : ", ", extraJson.c_str());
}

}  // namespace bench
