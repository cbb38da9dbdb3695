// Files of training records: appended by the data generator, read by the tuner and the tests.
#pragma once
#include <cstdio>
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

// Every record of a file that unpacks; `skipped` counts those that did not. Empty when the
// file cannot be opened.
std::vector<TrainingPosition> ReadTrainingFile(const std::string& path, long long& skipped);
