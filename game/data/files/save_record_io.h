// The two walkers of a saved record. Each record keeps one visitor,
// `template <class IO> void Visit(IO&, Record&)`, that names its fields once,
// in their stored order and widths, with the save-version gates; the writer
// walks it to append the record to a save buffer (which grows as needed),
// the reader to take the record back from one.
//
// The reader checks every item against the bytes that remain. At the first
// item that does not fit it sets the buffer's overrun flag and stops: that
// field and every later one keep their values, and lists are not sized. A
// count is checked before a list is sized to it. Ok() tells whether the
// walk went through.
//
// The writer is handed records its callers may hold as const: a visitor
// changes the record only through the reader's steps (Resize, Grow and the
// values read) or inside `if constexpr (IO::kReads)`.
#pragma once

#include "game/data/files/save_buffer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

class SaveRecordWriter {
public:
  static constexpr bool kReads = false;

  explicit SaveRecordWriter(SaveBuffer& save) : save_(save) {}

  // The writer always writes the current layout.
  int16_t Version() const { return kCurrentSaveVersion; }
  bool Ok() const { return true; }

  // One value (or array of values) of its own size, raw little-endian.
  template <typename T>
  void Value(const T& field) {
    static_assert(std::is_trivially_copyable_v<T>);
    save_.WriteItem(&field, sizeof field);
  }
  // count values of one type in a row.
  template <typename T>
  void Values(const T* first, size_t count) {
    save_.WriteItem(first, count * sizeof(T));
  }
  // A count of the items that follow; items of at least itemSize bytes.
  template <typename T>
  bool Count(const T& count, size_t itemSize) {
    Value(count);
    return true;
  }
  // The reader's check of a count already stored.
  bool Fits(int64_t count, size_t itemSize) { return true; }
  // The reader sizes a list to a count it read; the writer's lists already
  // hold it.
  template <typename List>
  void Resize(List&, size_t) {}
  template <typename List>
  void Grow(List&, size_t) {}

  // A text with a 16-bit length counting the zero (WriteSaveText16).
  void Text16(const std::string& text) { WriteSaveText16(save_, text); }
  // A text with a 32-bit length counting the zero (DataFileBuffer::WriteText).
  void Text32(const std::string& text) { save_.WriteText(text); }
  // The bytes of a text whose length was stored before it; no zero.
  void Bytes(const std::string& text, size_t length) { save_.WriteItem(text.data(), length); }

  // A part kept in the form the data files give it, written by that form's
  // own writer (its result is not looked at).
  template <typename Field, typename Read, typename Write>
  void FileForm(Field& field, Read&&, Write&& write) {
    write(field, save_);
  }

private:
  SaveBuffer& save_;
};

class SaveRecordReader {
public:
  static constexpr bool kReads = true;

  // Reads the layout of the given save version.
  SaveRecordReader(SaveBuffer& save, int16_t version) : save_(save), version_(version), ok_(!save.overrun) {}

  int16_t Version() const { return version_; }
  bool Ok() const { return ok_; }

  template <typename T>
  void Value(T& field) {
    static_assert(std::is_trivially_copyable_v<T>);
    if constexpr (std::is_array_v<T>) {
      for (auto& element : field) Value(element);
    } else {
      T value;
      if (ok_ && save_.ReadItem(&value, sizeof value))
        field = value;
      else
        ok_ = false;
    }
  }
  template <typename T>
  void Values(T* first, size_t count) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (!ok_) return;
    if (count > save_.Remaining() / sizeof(T)) return Fail();
    save_.ReadItem(first, count * sizeof(T));
  }
  // Reads the count and checks that its items fit in what remains: a
  // negative count or one that cannot fit marks the buffer overrun.
  template <typename T>
  bool Count(T& count, size_t itemSize) {
    Value(count);
    return Fits(static_cast<int64_t>(count), itemSize);
  }
  bool Fits(int64_t count, size_t itemSize) {
    if (ok_ && !save_.CountFits(count, itemSize)) Fail();
    return ok_;
  }
  template <typename List>
  void Resize(List& list, size_t count) {
    if (ok_) list.resize(count);
  }
  template <typename List>
  void Grow(List& list, size_t count) {
    if (ok_ && list.size() < count) list.resize(count);
  }

  void Text16(std::string& text) {
    if (ok_ && !ReadSaveText16(save_, text)) ok_ = false;
  }
  // The text up to its first zero; the field keeps its value when the text
  // does not fit.
  void Text32(std::string& text) {
    if (!ok_) return;
    std::string read = save_.ReadText();
    if (save_.overrun)
      ok_ = false;
    else
      text = std::move(read);
  }
  void Bytes(std::string& text, size_t length) {
    if (!Fits(static_cast<int64_t>(length), 1)) return;
    text.assign(reinterpret_cast<const char*>(save_.buffer.data() + save_.cursor), length);
    save_.cursor += static_cast<int32_t>(length);
  }

  // The form's own reader, which sets the overrun flag where it fails;
  // false stops the walk.
  template <typename Field, typename Read, typename Write>
  void FileForm(Field& field, Read&& read, Write&&) {
    if (ok_ && !read(field, save_)) ok_ = false;
  }

  // Stops the walk with the overrun flag set, as for an item that does not fit.
  void Fail() {
    save_.overrun = true;
    ok_ = false;
  }
  // Stops the walk without the overrun flag (damage the record's reader
  // reports in its own way).
  void Refuse() { ok_ = false; }

  size_t Remaining() const { return save_.Remaining(); }
  // Steps over bytes the reader does not keep.
  void Skip(int64_t bytes) {
    if (ok_ && !save_.Seek(save_.cursor + bytes)) ok_ = false;
  }

private:
  SaveBuffer& save_;
  int16_t version_;
  bool ok_;
};

// A value stored in the width W and held in a field of another type.
template <typename W, typename IO, typename T>
void ValueAs(IO& io, T& field) {
  W stored = static_cast<W>(field);
  io.Value(stored);
  if constexpr (IO::kReads) {
    if (io.Ok()) field = static_cast<T>(stored);
  }
}

// A list's size stored in the width W, its items of at least itemSize bytes
// each; the reader checks it and sizes the list to it. False when the walk
// has stopped.
template <typename W, typename IO, typename List>
bool ListSize(IO& io, List& list, size_t itemSize) {
  W count = static_cast<W>(list.size());
  if (!io.Count(count, itemSize)) return false;
  io.Resize(list, static_cast<size_t>(count));
  return true;
}

// A list of values after its size stored in the width W.
template <typename W, typename IO, typename List>
void ValueList(IO& io, List& list) {
  if (!ListSize<W>(io, list, sizeof(typename List::value_type))) return;
  io.Values(list.data(), list.size());
}

// A record appended to a save through its visitor; extra arguments go on to
// the visitor.
template <typename Record, typename... Args>
void WriteSaveRecord(const Record& record, SaveBuffer& save, Args... args) {
  SaveRecordWriter io(save);
  Visit(io, const_cast<Record&>(record), args...);
}

// A record read back through its visitor in the layout of the save version
// being loaded (SaveVersion). False when it did not fit what remains.
template <typename Record, typename... Args>
bool ReadSaveRecord(Record& record, SaveBuffer& save, Args... args) {
  SaveRecordReader io(save, SaveVersion);
  Visit(io, record, args...);
  return io.Ok();
}
