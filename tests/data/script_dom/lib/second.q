stdout.println("second");
