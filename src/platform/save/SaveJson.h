// Helpers for writing ReadRecord / WriteRecord of saved records (include from .cpp files only:
// this pulls in the whole JSON library).
//
// Reading never throws and never trusts the file: a value of the wrong type, out of range or of the
// wrong length leaves the destination untouched (so it keeps its default) and returns false.
// Floats are written with the fewest decimal digits that read back as the same float (0.1f is
// written 0.1, not 0.10000000149011612).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"

namespace tb::savejson {

using Json = nlohmann::ordered_json;

// The double whose shortest decimal form is the shortest decimal form of `f`.
double ShortestDouble(float f);

bool Read(const Json& j, bool& out);
bool Read(const Json& j, int& out);
bool Read(const Json& j, float& out);
bool Read(const Json& j, std::string& out);
bool Read(const Json& j, Vec3& out);  // [x, y, z]
bool Read(const Json& j, Quat& out);  // [x, y, z, w]
// Whole numbers; elements of another type are skipped.
bool Read(const Json& j, std::vector<int>& out);

Json Value(bool v);
Json Value(int v);
Json Value(float v);
Json Value(const std::string& v);
Json Value(const Vec3& v);
Json Value(const Quat& v);
Json Value(const std::vector<int>& v);

// The field named `key` of an object, or nullptr (also when `j` is not an object).
const Json* Field(const Json& j, std::string_view key);

// Appends a field to an object being built, without searching for an existing one (the record
// writers add each name once).
void Append(Json& object, std::string_view key, Json value);

}  // namespace tb::savejson
