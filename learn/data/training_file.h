// Files of training records: appended by the data generator, read by the tuner and the tests.
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "learn/data/training_position.h"

// Appends whole records; Close flushes. A short write is reported by Close (and by ok()).
struct TrainingWriter {
    std::FILE* file = nullptr;
    bool failed = false;
};
bool OpenTrainingWriter(TrainingWriter& w, const std::string& path);
void WriteRecords(TrainingWriter& w, const std::vector<TrainingRecord>& records);
// False when any write failed.
bool CloseTrainingWriter(TrainingWriter& w);

struct TrainingReader {
    std::FILE* file = nullptr;
};
bool OpenTrainingReader(TrainingReader& r, const std::string& path);
// The next whole record; false at the end of the file (a partial last record is not read).
bool ReadRecord(TrainingReader& r, TrainingRecord& out);
void CloseTrainingReader(TrainingReader& r);

// Whether a record's position is one a tuner or trainer may evaluate: each side has one king,
// no pawn stands on a back rank, the side not to move is not in check. A zero-filled record
// unpacks, but as an empty board.
bool IsTrainablePosition(const TrainingPosition& p);

struct RecordCounts {
    long long records = 0;  // whole records read
    long long skipped = 0;  // of them, those that are no trainable position
};

// The one reader of training files for every learning tool: the records in turn, up to
// `max_bytes` of the file (all when negative), each trainable position handed to `each`, which
// returns false to stop; the other records are counted as skipped. Nothing is held but the
// record read. False, with why ("cannot read X: reason"), when the file cannot be opened or a
// read fails.
bool StreamTrainingFile(const std::string& path, long long max_bytes,
                        const std::function<bool(const TrainingPosition&)>& each, RecordCounts& counts,
                        std::string& why);

// Every trainable position of a file; `skipped` counts the other records. Empty when the file
// cannot be read.
std::vector<TrainingPosition> ReadTrainingFile(const std::string& path, long long& skipped);
