SELECT 1;
END;
END;
  ;
-- c;
x