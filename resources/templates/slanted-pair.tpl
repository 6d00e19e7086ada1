format=PG1
name=Leaning pair
style=free
size=320,200
element=Photo Rect 20 10 160 10 Corner 0 190
element=Photo Rect 180 10 320 10 Corner 160 190
