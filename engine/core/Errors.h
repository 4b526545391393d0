// Data errors (a malformed or inconsistent asset) are kept apart from programmer
// errors: an AssetError names the file, the place in it and the problem, and the
// program stops with one clear message. Programmer errors assert with the fix.
#pragma once
#include <stdexcept>
#include <string>

namespace eng {

class AssetError : public std::runtime_error {
public:
    AssetError(const std::string& file, const std::string& place, const std::string& problem)
        : std::runtime_error(file + (place.empty() ? "" : ": " + place) + ": " + problem),
          file_(file), place_(place), problem_(problem) {}
    const std::string& file() const { return file_; }
    const std::string& place() const { return place_; }
    const std::string& problem() const { return problem_; }

private:
    std::string file_, place_, problem_;
};

// A wrong call by game or engine code: abort with a message that says the fix.
[[noreturn]] void programmerError(const std::string& message);

}  // namespace eng
