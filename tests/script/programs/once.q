loads = loads + 1;
