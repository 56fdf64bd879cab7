// Tests come with the commands.
