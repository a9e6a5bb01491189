#pragma once

#include <platform/scene_manager.hpp>
#include <string>

namespace shell {

// JSON of every loaded scene in load order: its objects and its controller's fields.
std::string dump_json(const platform::SceneManager& scenes);
std::string json_string(std::string_view s);

} // namespace shell
