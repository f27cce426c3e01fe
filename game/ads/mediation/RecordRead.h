#pragma once

// What reading a configuration document gave: a record, no record (the document is the JSON
// literal null, or empty), or a failure (malformed JSON, a value of the wrong kind).
enum class RecordRead { Record, Null, Failed };
