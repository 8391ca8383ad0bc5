// Reads the "value (expect X)" notes verification scenes print and tells which are unmet.
#pragma once
#include <cmath>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

// Every "value (expect X)" with a boolean or numeric X, including "a=x b=y (expect x/y)";
// returns a description of each mismatch.
inline std::vector<std::string> unmet_expectations(const std::vector<std::string>& lines, int* checked) {
  static const std::regex EXPECT(R"( \(expect ([^\s),]+))");
  std::vector<std::string> bad;
  for (const std::string& line : lines) {
    for (auto it = std::sregex_iterator(line.begin(), line.end(), EXPECT); it != std::sregex_iterator(); ++it) {
      std::vector<std::string> wanted;
      std::stringstream ws((*it)[1].str());
      for (std::string w; std::getline(ws, w, '/');) wanted.push_back(w);
      bool comparable = true;
      for (const std::string& w : wanted)
        comparable = comparable && (w == "true" || w == "false" || std::regex_match(w, std::regex(R"(-?\d+(\.\d+)?)")));
      if (!comparable) continue;
      // The tokens just before the expectation, their values after the last '='.
      std::istringstream before(line.substr(0, static_cast<size_t>(it->position())));
      std::vector<std::string> tokens;
      for (std::string t; before >> t;) tokens.push_back(t);
      if (tokens.size() < wanted.size()) {
        bad.push_back(line);
        continue;
      }
      for (size_t i = 0; i < wanted.size(); ++i) {
        std::string got = tokens[tokens.size() - wanted.size() + i];
        got = got.substr(got.rfind('=') == std::string::npos ? 0 : got.rfind('=') + 1);
        const bool numeric = wanted[i] != "true" && wanted[i] != "false";
        const bool same = numeric ? (!got.empty() && std::abs(std::atof(got.c_str()) - std::atof(wanted[i].c_str())) < 1e-6)
                                  : got == wanted[i];
        if (checked) ++*checked;
        if (!same) bad.push_back(line);
      }
    }
  }
  return bad;
}
