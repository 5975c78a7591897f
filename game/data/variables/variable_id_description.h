// Readable descriptions of variable IDs, for the tools that show a user what
// an ID refers to. Variables are named by the data names of the system
// database: type 14 the numeric variables, 15-23 the spare groups 1-9, 4 the
// string variables, 5 the system strings, 6 the system variables. Values
// beyond +-2,000,000,000 are described as +-2,000,000,000.
#pragma once

#include <cstdint>
#include <string>

struct Database;

// The kind a short description asks for.
enum VariableKind : int32_t { kVariableKindNumber = 0, kVariableKindText = 1 };

// "value ＝ description". A plain value (below 1,000,000, or any value when
// plain is set) is described as a plain number; an ID outside every range
// as one that names nothing.
std::string DescribeVariableId(int32_t value, const Database& user, const Database& system, const Database& variable,
                               bool plain);

// A short name of the variable for a value of the given kind ("V2[name]",
// "S0[name]", ...; kind 1 asks for a text, any other for a number); an error
// text when the ID holds no value of that kind.
// A number below 1,000,000 is its own text. With skipDatabases set the
// database cells are described as errors.
std::string DescribeVariableIdShort(int32_t value, const Database& user, const Database& system,
                                    const Database& variable, int32_t kind, bool skipDatabases);
