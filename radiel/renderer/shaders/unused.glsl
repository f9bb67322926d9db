// A store entry that no program reads.
