#pragma once

#include <platform/scene_manager.hpp>
#include <string>

namespace shell {

// JSON of every loaded scene in load order: its objects and its controller's fields.
std::string dump_json(const platform::SceneManager& scenes);
// The same with one more top-level field, "profile_notice": the profile's
// save notice, empty while saving works.
std::string dump_json(const platform::SceneManager& scenes, std::string_view profile_notice);
std::string json_string(std::string_view s);

} // namespace shell
