#pragma once
// The engine types the scripts see: objects, components, scene objects, transforms,
// assets, audio clips and sources, and collision records, under the "engine" table. Every other library's classes
// derive from these, so this entry comes first in the binding list.

namespace lua {

class State;

void BindEngine(State& state);
// Adds BindEngine to the binding list as "engine".
void RegisterEngineLuaBindings();

}  // namespace lua
