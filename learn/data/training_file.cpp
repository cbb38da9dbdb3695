#include "learn/data/training_file.h"

bool OpenTrainingWriter(TrainingWriter& w, const std::string& path) {
    w.file = std::fopen(path.c_str(), "ab");
    w.failed = w.file == nullptr;
    return !w.failed;
}

void WriteRecords(TrainingWriter& w, const std::vector<TrainingRecord>& records) {
    if (!w.file) return;
    for (const TrainingRecord& r : records)
        if (std::fwrite(r.data(), 1, r.size(), w.file) != r.size()) w.failed = true;
}

bool CloseTrainingWriter(TrainingWriter& w) {
    if (w.file && std::fclose(w.file) != 0) w.failed = true;
    w.file = nullptr;
    return !w.failed;
}

bool OpenTrainingReader(TrainingReader& r, const std::string& path) {
    r.file = std::fopen(path.c_str(), "rb");
    return r.file != nullptr;
}

bool ReadRecord(TrainingReader& r, TrainingRecord& out) {
    return r.file && std::fread(out.data(), 1, out.size(), r.file) == out.size();
}

void CloseTrainingReader(TrainingReader& r) {
    if (r.file) std::fclose(r.file);
    r.file = nullptr;
}

std::vector<TrainingPosition> ReadTrainingFile(const std::string& path, long long& skipped) {
    std::vector<TrainingPosition> positions;
    skipped = 0;
    TrainingReader reader;
    if (!OpenTrainingReader(reader, path)) return positions;
    TrainingRecord record;
    TrainingPosition p;
    while (ReadRecord(reader, record)) {
        if (UnpackPosition(record, p))
            positions.push_back(p);
        else
            ++skipped;
    }
    CloseTrainingReader(reader);
    return positions;
}
